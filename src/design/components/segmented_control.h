#pragma once

#include "design/components/fit_label.h"
#include "design/motion/animated_value.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QAbstractButton;

#include <functional>

// A row of exclusive choices on a tinted capsule; the chosen one sits on a
// card-coloured thumb that slides to the next choice. The user's choice is
// reported through the callback; setCurrent (a refresh from the model)
// reports nothing.
//
// For assistive technology it is a group of radio buttons: each choice is an
// auto-exclusive, checkable button (painted by the control, transparent to the
// mouse) with its name and checked state, whose Toggle chooses it. The control
// keeps the keyboard focus; Left and Right move the choice.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;
    // The capsule's tint of the brand blue, over what it sits on.
    static constexpr double kTrackTint = 0.08;

    // The chosen segment's body in a scheme.
    [[nodiscard]] static QColor thumbFill(bool dark);

    explicit SegmentedControl(const QStringList& options = {}, QWidget* parent = nullptr);

    void setOptions(const QStringList& options);
    [[nodiscard]] const QStringList& options() const { return m_options; }
    [[nodiscard]] int current() const { return m_current; }
    void setCurrent(int index, Anim anim = Anim::Normal);
    void setOnChosen(std::function<void(int index)> onChosen) { m_onChosen = std::move(onChosen); }

    // The segment under `x`, or -1.
    [[nodiscard]] int segmentAt(double x) const;

    // How a choice's label fits its segment: shrunk down to this share of its
    // size before it is elided.
    static constexpr double kLabelMinimumScale = 0.8;
    [[nodiscard]] FitResult labelFit(int index) const;

    [[nodiscard]] QSize sizeHint() const override;

    // The choices' buttons, in order.
    [[nodiscard]] const QList<QAbstractButton*>& segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(int index);
    [[nodiscard]] QFont labelFont() const;
    void placeSegments();
    void checkCurrent();

    QStringList m_options;
    int m_current = 0;
    AnimatedValue m_thumb; // the thumb's position in segments
    std::function<void(int)> m_onChosen;
    QList<QAbstractButton*> m_segments;
};
