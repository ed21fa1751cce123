#pragma once

#include "design/components/shadow_host.h"
#include "engine/base/module.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

// The drawn icon tile: a rounded square in the given gradient with a sheen,
// a highlight, a rim and the symbol in white to pale blue. Finished tiles are
// cached, so a list of them paints pixmaps.
namespace GlossyIcon {

struct Metrics {
    double corner = 0;
    double rim = 0;
    double glyph = 0;
    bool operator==(const Metrics&) const = default;
};

[[nodiscard]] Metrics metricsFor(double size);
void paint(QPainter& painter, const QRectF& rect, const QList<QColor>& colors, const QString& symbol);
// The tile that stands for an app whose own icon can't be shown.
void paintApp(QPainter& painter, const QRectF& rect);

} // namespace GlossyIcon

// A module's icon: its picture from "Icons" when there is one, else its
// world's glossy tile; its coloured shadow is cast for the ShadowHost above.
// Hidden from accessibility.
class ModuleIcon : public QWidget, public ShadowCaster {
    Q_OBJECT

public:
    ModuleIcon(Module module, double size, QWidget* parent = nullptr);

    [[nodiscard]] Module module() const { return m_module; }
    [[nodiscard]] double side() const { return m_size; }

    // The icon into `rect` (square), with its shadow when `withShadow`.
    static void paint(QPainter& painter, const QRectF& rect, Module module, bool withShadow);
    [[nodiscard]] static Cast castFor(Module module, const QRectF& rect);

    [[nodiscard]] QList<Cast> shadows() const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Module m_module;
    double m_size;
};
