#pragma once

#include <QtWidgets/QAbstractButton>

// A control that its parent paints (a photo tile's box, a file row's eye),
// since its look follows the parent's state and animations: this widget
// gives it its place, the keyboard focus, the keys, a name and a role, and
// asks its parent to paint again when its focus or press changes. What it
// shows checked is the model's answer, set with Kit::showChecked: a click
// only asks for a change.
class PaintedButton : public QAbstractButton {
public:
    explicit PaintedButton(QWidget* parent);

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
