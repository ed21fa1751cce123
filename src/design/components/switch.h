#pragma once

#include "design/motion/animated_value.h"

#include <QtWidgets/QAbstractButton>

// An on/off switch: a capsule that turns blue with a knob that slides.
// React to `clicked(bool)` (the user's act); refresh from the model with
// setOn, which emits nothing.
class Switch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr QSize kSize{38, 22};

    explicit Switch(QWidget* parent = nullptr);

    void setOn(bool on, Anim anim = Anim::Normal);
    [[nodiscard]] bool isOn() const { return isChecked(); }
    [[nodiscard]] double knob() const { return m_knob.value(); }

    [[nodiscard]] QSize sizeHint() const override { return kSize; }

    // The track while off, in the given appearance or the current one; on,
    // it is the brand blue. The knob is white either way.
    [[nodiscard]] static QColor offTrack(bool dark);
    [[nodiscard]] static QColor offTrack();

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    AnimatedValue m_knob;
    bool m_moving = false; // the knob is ours to move, not to jump
};
