/*
 * A fading overlay that takes no mouse events or focus. It paints a picture at falling opacity,
 * then hides and deletes itself. One constructor grabs the leaving widget and stacks the overlay
 * under it. The other raises a picture it is given. Both then run start, which wires the opacity
 * animation to repaint and to leave.
 */
#include "design/components/fade_ghost.h"

#include "design/components/kit_helpers.h"

#include <QtGui/QPainter>

FadeGhost::FadeGhost(QWidget* leaving, const Curve& curve) : QWidget(leaving->parentWidget())
{
    // A hidden widget is not grabbed: the picture stays null, and paintEvent draws nothing while
    // the fade runs.
    if (leaving->isVisible())
        m_picture = Kit::grabTransparent(leaving);
    stackUnder(leaving);
    start(leaving->geometry(), curve);
}

FadeGhost::FadeGhost(QWidget* parent, const QPixmap& picture, const QRect& geometry, const Curve& curve)
    : QWidget(parent), m_picture(picture)
{
    raise();
    start(geometry, curve);
}

void FadeGhost::start(const QRect& geometry, const Curve& curve)
{
    setObjectName(QStringLiteral("fadeGhost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(geometry);
    m_opacity.setClamped(true);
    m_opacity.setOnStep([this] {
        // The fade ends early once a step is too faint to change a pixel, instead of waiting out
        // the animation's tail.
        if (m_opacity.running() && invisible(m_opacity.value()))
            leave();
        else
            update();
    });
    m_opacity.setOnFinished([this] { leave(); });
    show();
    m_opacity.start(0.0, curve);
}

void FadeGhost::leave()
{
    // Both the step and finish callbacks can reach here; the guard makes only the first one
    // schedule the delete.
    if (isHidden())
        return;
    hide();
    deleteLater();
}

void FadeGhost::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setOpacity(m_opacity.value(0.0));
    p.drawPixmap(QRectF(rect()), m_picture, QRectF(m_picture.rect()));
}
