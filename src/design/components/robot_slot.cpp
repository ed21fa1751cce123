/*
 * Reserves a fixed-size place in a layout and keeps a robot view laid over it, grown by the margin
 * on every side so it can overhang neighbouring widgets. The view starts without a parent.
 * follow() gives it the slot's own parent on the first move, resize or show. It then matches its
 * geometry and visibility and raises it. Hiding the slot hides the view.
 */
#include "design/components/robot_slot.h"

#include "design/mascot/robot_view.h"

#include <QtCore/QEvent>

RobotSlot::RobotSlot(Pose pose, double width, double amplitude, QWidget* parent) : QWidget(parent)
{
    m_robot = new RobotView(pose, width, amplitude);
    m_robot->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

RobotSlot::~RobotSlot()
{
    delete m_robot; // a sibling, not a child: ours to remove
}

QSize RobotSlot::sizeHint() const
{
    const QSize full = m_robot->sizeHint();
    // The view's hint includes the margin on each side, so the slot asks only for the picture
    // itself.
    return full - QSize(2 * MascotView::kMargin, 2 * MascotView::kMargin);
}

void RobotSlot::follow()
{
    // The QPointer turns null if the view is deleted elsewhere, for instance along with its new
    // parent.
    if (!m_robot)
        return;
    if (m_robot->parentWidget() != parentWidget())
        m_robot->setParent(parentWidget());
    const int m = MascotView::kMargin;
    m_robot->setGeometry(geometry().adjusted(-m, -m, m, m));
    m_robot->setVisible(isVisible());
    m_robot->raise();
}

void RobotSlot::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    follow();
}

void RobotSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    follow();
}

void RobotSlot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void RobotSlot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_robot)
        m_robot->hide();
}
