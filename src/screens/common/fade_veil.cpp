/*
 * Lays a coloured cover over a widget and animates its opacity from 1 to 0, so the widget seems to
 * fade in while its children paint normally. The veil follows the target's resizes through an
 * event filter. It removes itself through leave. fadeOut instead parents a FadeGhost picture of a
 * leaving widget to an ancestor that stays.
 */
#include "screens/common/fade_veil.h"

#include "design/components/fade_ghost.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

FadeVeil::FadeVeil(QWidget* target, Adaptive behind, MotionGate::Change change)
    : QWidget(target), m_behind(behind), m_opacity(1.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_opacity.setClamped(true);
    // It ends with the ghost of what left, at the same frame.
    m_opacity.setOnStep([this] {
        if (m_opacity.running() && FadeGhost::invisible(m_opacity.value()))
            leave();
        else
            update();
    });
    m_opacity.setOnFinished([this] { leave(); });
    target->installEventFilter(this);
    // The veil covers the whole target and is raised above the target's other children.
    setGeometry(target->rect());
    raise();
    show();
    m_opacity.start(0.0, MotionGate::instance().gate(Motion::soft(), change));
}

void FadeVeil::fadeIn(QWidget* target, Adaptive behind, MotionGate::Change change)
{
    // Only direct-child veils are deleted, at once, so two veils never stack on one widget.
    for (FadeVeil* old : target->findChildren<FadeVeil*>(Qt::FindDirectChildrenOnly))
        delete old;
    new FadeVeil(target, behind, change);
}

void FadeVeil::fadeOut(QWidget* leaving, QWidget* ground, MotionGate::Change change)
{
    const MotionGate& gate = MotionGate::instance();
    // Returns with no ghost when motion is instant, the widget is not visible, it has no parent,
    // or `ground` is not its ancestor.
    if (gate.instant() || !leaving->isVisible() || !leaving->parentWidget() || !ground->isAncestorOf(leaving))
        return;
    // The ghost's place is the leaving widget's rect mapped into ground's coordinates.
    const QRect place(leaving->mapTo(ground, QPoint(0, 0)), leaving->size());
    auto* ghost = new FadeGhost(leaving, gate.gate(Motion::soft(), change));
    ghost->setParent(ground);
    ghost->setGeometry(place);
    ghost->raise();
    ghost->show();
}

bool FadeVeil::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FadeVeil::leave()
{
    // Both the step callback and the finish callback can call leave; the hidden check lets only
    // the first one act.
    if (isHidden())
        return;
    hide();
    deleteLater();
}

void FadeVeil::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(m_opacity.value());
    p.fillRect(rect(), Theme::color(m_behind));
}
