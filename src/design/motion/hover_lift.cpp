/*
 * Hover and press feedback for widgets that paint themselves. HoverLift filters its host's enter
 * and leave events and animates a lift from 0 to 1 with the snappy curve gated by MotionGate.
 * Every step repaints the host, and its painting reads look() or paintShadow(). PressStyle
 * animates a press the same way, gated as a fade, with a repaint callback given by its owner. The
 * static lookFor functions hold the mapping from animated value to look, so it can be checked
 * without running animations.
 */
#include "design/motion/hover_lift.h"

#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

HoverLift::HoverLift(QWidget* host, bool enabled) : QObject(host), m_host(host), m_enabled(enabled)
{
    host->setAttribute(Qt::WA_Hover);
    host->installEventFilter(this);
    // Every animation step repaints the host, which then reads look().
    m_lift.setOnStep([this] { m_host->update(); });
}

void HoverLift::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_host->update();
}

void HoverLift::setHovered(bool hovered)
{
    // A repeated enter or leave does not restart the animation.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_lift.start(hovered ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy()));
}

HoverLift::Look HoverLift::look() const
{
    return lookFor(m_lift.value(), m_enabled, MotionGate::instance().reduceMotion());
}

HoverLift::Look HoverLift::lookFor(double lifted, bool enabled, bool reduceMotion)
{
    if (!enabled)
        return {};
    // The spring can overshoot 1, so the scale may pass 1.01 for a moment. The shadow opacity is
    // capped at 0.1, and reduce motion holds the scale at 1.
    return {reduceMotion ? 1.0 : 1.0 + 0.01 * lifted, 0.1 * std::clamp(lifted, 0.0, 1.0)};
}

void HoverLift::paintShadow(QPainter& painter, const QRectF& rect, double cornerRadius) const
{
    const Look l = look();
    if (l.shadowOpacity <= 0.0)
        return;
    QColor color = Brand::navy();
    color.setAlphaF(float(l.shadowOpacity));
    // The shadow is drawn shifted 10 pixels down from the card.
    Shadow::paintRoundedRect(painter, rect.translated(0, 10), cornerRadius, color, 18);
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host) {
        if (event->type() == QEvent::Enter)
            setHovered(true);
        else if (event->type() == QEvent::Leave)
            setHovered(false);
    }
    // No event is consumed, so the host still handles enter and leave itself.
    return QObject::eventFilter(watched, event);
}

PressStyle::PressStyle(std::function<void()> repaint)
{
    m_pressed.setOnStep(std::move(repaint));
}

void PressStyle::setPressed(bool pressed)
{
    m_pressed.start(pressed ? 1.0 : 0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

PressStyle::Look PressStyle::look() const
{
    return lookFor(m_pressed.value(), MotionGate::instance().reduceMotion());
}

PressStyle::Look PressStyle::lookFor(double pressed, bool reduceMotion)
{
    // Lifted at 1: reduce motion dims to 0.8 opacity, otherwise the button shrinks to 0.98 scale.
    if (reduceMotion)
        return {1.0, 1.0 - 0.2 * std::clamp(pressed, 0.0, 1.0)};
    return {1.0 - 0.02 * pressed, 1.0};
}
