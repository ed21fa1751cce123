#pragma once

#include "design/mascot/robot_view.h"
#include "design/tokens/pose.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>


// Takes the robot picture's own size in a layout and keeps a RobotView over
// it, the view's margin (room for the hop) spilling over the neighbours
// instead of widening the row. The robot lets clicks through.
class RobotSlot : public QWidget {
    Q_OBJECT

public:
    RobotSlot(Pose pose, double width, double amplitude, QWidget* parent = nullptr);
    ~RobotSlot() override;

    [[nodiscard]] RobotView* robot() const { return m_robot; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    QPointer<RobotView> m_robot;
};
