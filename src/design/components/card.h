#pragma once

#include "design/components/shadow_host.h"

#include <QtWidgets/QVBoxLayout>

// The rounded surface that holds a block of content: radius 22, the card
// colour, a hairline inside its edge and a faint navy shadow (cast for the
// ShadowHost above it). It is itself a host, so a button in it casts its shadow
// on the card. Content goes into body(), `padding` from the edge; with padding
// 0 the content lies against the hairline.
class Card : public ShadowHost, public ShadowCaster {
    Q_OBJECT

public:
    static constexpr double kRadius = 22;
    // Surfaces up to this many device pixels are drawn once and blitted.
    static constexpr double kLargestCachedPixels = 4'000'000;

    explicit Card(int padding = 18, QWidget* parent = nullptr);

    [[nodiscard]] QVBoxLayout* body() const { return m_body; }
    [[nodiscard]] int padding() const { return m_padding; }

    [[nodiscard]] QList<Cast> shadows() const override;

    // The surface alone, for painted leaves and the gallery.
    static void paintSurface(QPainter& painter, const QRectF& rect, double radius = kRadius);
    // The same, rasterised now (what paintSurface caches).
    static void drawSurface(QPainter& painter, const QRectF& rect, double radius = kRadius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_padding;
    QVBoxLayout* m_body;
};
