#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"

#include <QtWidgets/QWidget>

// Fades a widget in without an effect on its children: a veil in the colour
// behind it (the card, the window's ground) lies over it and lifts over
// Motion::soft() (Motion::reduced() under reduce motion for a Fade), then
// deletes itself. Tracks the widget's size meanwhile.
class FadeVeil : public QWidget {
    Q_OBJECT

public:
    FadeVeil(QWidget* target, Adaptive behind, MotionGate::Change change);

    // Veils `target` afresh; a veil already on it starts over.
    static void fadeIn(QWidget* target, Adaptive behind, MotionGate::Change change = MotionGate::Change::Fade);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Adaptive m_behind;
    AnimatedValue m_opacity;
};
