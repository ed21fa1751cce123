#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/transitions.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

// How the cleanup screen's group cards and finding rows come and go. A card
// fades in and leaves shrinking to 0.96 at its top while it fades; a row
// fades in and leaves sliding 40 to the trailing side while it fades. Under
// reduce motion only the fades play.
namespace CleanupMotion {

enum class Kind { CardIn, CardOut, RowIn, RowOut };

inline constexpr double kCardOutScale = 0.96;
inline constexpr double kRowOutShift = 40.0;

// The look at `progress` (0 to 1, already eased); `trailing` is +1 when the
// trailing side is the right, -1 when it is the left.
[[nodiscard]] ArriveModifier::Look look(Kind kind, double progress, bool reduceMotion, double trailing = 1.0);

// Whether `widget`'s changes play: it shows and motion is not instant.
[[nodiscard]] bool plays(const QWidget* widget);

} // namespace CleanupMotion

// A picture of a card or row playing its way in or out over `stage`, in the
// place the widget had (or will have); it takes no clicks and deletes itself
// when done, after running `done`.
class CleanupGhost : public QWidget {
    Q_OBJECT

public:
    using Kind = CleanupMotion::Kind;

    static CleanupGhost* play(Kind kind, const QPixmap& picture, const QRect& geometry, QWidget* stage,
                              const Curve& curve, std::function<void()> done = {});

    // Shows `entering` (laid out in `stage`'s coordinates once the layout ran)
    // as a picture playing in, then shows the widget itself.
    static void enter(Kind kind, QWidget* entering, QWidget* stage, const Curve& curve);
    // Plays `leaving`'s picture out over `stage`; the caller removes the widget.
    static void leave(Kind kind, QWidget* leaving, QWidget* stage, const Curve& curve);

    [[nodiscard]] Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CleanupGhost(Kind kind, const QPixmap& picture, QWidget* stage);

    Kind m_kind;
    QPixmap m_picture;
    bool m_reduce = false;
    double m_trailing = 1.0;
    QRect m_place; // the widget's own rectangle inside the ghost
    AnimatedValue m_progress;
};
