/*
 * A focusable, clickable button that draws nothing itself. Each press, release and focus change
 * asks the parent widget to repaint, since the parent paints the button's look.
 */
#include "screens/media/painted_button.h"

PaintedButton::PaintedButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    const auto repaint = [this] {
        if (parentWidget())
            parentWidget()->update();
    };
    connect(this, &QAbstractButton::pressed, this, repaint);
    connect(this, &QAbstractButton::released, this, repaint);
}

// Left empty: the parent draws this button.
void PaintedButton::paintEvent(QPaintEvent*) {}

void PaintedButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

void PaintedButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    if (parentWidget())
        parentWidget()->update();
}
