#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QPainter;

// A widget whose shadow its ShadowHost ancestor paints, under every sibling,
// before the children are drawn (a child cannot paint outside itself).
class ShadowCaster {
public:
    struct Cast {
        QRectF rect;           // in the caster's coordinates
        double cornerRadius = 0;
        QColor color;          // its alpha is the shadow's opacity
        double radius = 0;     // blur radius
        QPointF offset;
    };

    virtual ~ShadowCaster() = default;

    // The shadows the widget casts now (hover adds one); empty for none.
    [[nodiscard]] virtual QList<Cast> shadows() const = 0;

    // Asks the host to repaint the region under `caster` (call on hover and
    // size changes).
    static void shadowChanged(QWidget* caster);
};

// Paints the shadows of every visible ShadowCaster among its descendants.
// Blurs come from Shadow's cache, so a repaint blurs nothing.
class ShadowHost : public QWidget {
    Q_OBJECT

public:
    explicit ShadowHost(QWidget* parent = nullptr);

    // The nearest host above `widget`, or null.
    [[nodiscard]] static ShadowHost* of(const QWidget* widget);

    // Paints `caster`'s shadows as seen from `host` (the host's paintEvent;
    // also for painting into a picture).
    static void paintShadowsOf(QPainter& painter, const QWidget* host, const QWidget* caster);

protected:
    void paintEvent(QPaintEvent* event) override;
};
