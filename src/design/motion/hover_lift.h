#pragma once

#include "design/motion/animated_value.h"

#include <QtCore/QObject>
#include <QtCore/QRectF>

class QPainter;
class QWidget;

// A card that rises a little under the pointer: it grows by 1 % and casts a
// soft navy shadow. Under reduce motion it does not grow; the shadow stays.
class HoverLift : public QObject {
    Q_OBJECT

public:
    struct Look {
        double scale = 1.0;
        double shadowOpacity = 0.0;

        bool operator==(const Look&) const = default;
    };

    // Watches `host`'s pointer enter and leave events and repaints it.
    HoverLift(QWidget* host, bool enabled = true);

    void setEnabled(bool enabled);
    [[nodiscard]] bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);

    [[nodiscard]] Look look() const;
    [[nodiscard]] static Look lookFor(double lifted, bool enabled, bool reduceMotion);

    // The shadow under a card of `rect` and `cornerRadius` at the current look.
    void paintShadow(QPainter& painter, const QRectF& rect, double cornerRadius) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_host;
    bool m_enabled;
    bool m_hovered = false;
    AnimatedValue m_lift;
};

// A pressed button shrinks a little, or dims instead under reduce motion.
class PressStyle {
public:
    struct Look {
        double scale = 1.0;
        double opacity = 1.0;

        bool operator==(const Look&) const = default;
    };

    explicit PressStyle(std::function<void()> repaint);

    void setPressed(bool pressed);
    [[nodiscard]] Look look() const;
    [[nodiscard]] static Look lookFor(double pressed, bool reduceMotion);

private:
    AnimatedValue m_pressed;
};
