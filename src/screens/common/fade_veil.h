#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"

#include <QtWidgets/QWidget>

// Fades a widget in without an effect on its children: a veil in the colour
// behind it (the card, the window's ground) lies over it and lifts over
// Motion::soft() (Motion::reduced() under reduce motion for a Fade), then
// deletes itself. Tracks the widget's size meanwhile. fadeOut is its way back
// for a widget about to go.
class FadeVeil : public QWidget {
    Q_OBJECT

public:
    FadeVeil(QWidget* target, Adaptive behind, MotionGate::Change change);

    // Veils `target` afresh; a veil already on it starts over.
    static void fadeIn(QWidget* target, Adaptive behind, MotionGate::Change change = MotionGate::Change::Fade);

    // A picture of `leaving`, which its caller removes next, fades out where
    // the widget stood, over `ground` (an ancestor that stays, so the picture
    // outlives a container hidden with its last row), with fadeIn's motion.
    // Nothing when motion lands at once or the widget is not showing.
    static void fadeOut(QWidget* leaving, QWidget* ground, MotionGate::Change change = MotionGate::Change::Fade);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void leave();

    Adaptive m_behind;
    AnimatedValue m_opacity;
};
