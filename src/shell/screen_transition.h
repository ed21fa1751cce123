#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/easing.h"
#include "design/motion/transitions.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>
#include <tuple>
#include <utility>

// A grabbed screen made ready for the frames of a change: as grabbed, and as
// it looks at the far end of the change (blurred and slightly smaller), both
// the size of the screen area. A frame then only blends the two at a
// whole-pixel offset: no scaling or blurring of full-window pictures per
// frame, which took longer than a frame's budget at pixel ratio 2.
struct TransitionFace {
    QPixmap sharp;
    QPixmap soft;
    double softBlur = 0.0; // the blur `soft` was made with; 0: none

    // `far`: the look at the end of the change where the screen is hidden.
    // `spare`: an earlier face's soft picture, painted over when it has the
    // same size, so a change does not take fresh memory for it (tens of
    // megabytes at pixel ratio 2, slow to touch for the first time).
    [[nodiscard]] static TransitionFace of(const QPixmap& grabbed, const ArriveModifier::Look& far,
                                           QPixmap spare = {});
    [[nodiscard]] bool isNull() const { return sharp.isNull(); }

    // Paints the face at `rect`'s top left (a face has the size of the area
    // it was grabbed from) with `look`: the soft picture weighs in as
    // the look's blur nears `softBlur`, the sharp one as it nears 0 (each
    // alone near its end).
    void paint(QPainter& painter, const QRectF& rect, const ArriveModifier::Look& look) const;
};

// Plays the change between two screens over grabbed pictures of both, then
// hands over to the live new screen. A second change finishes the first at
// once (its `done` runs) before it starts. Takes no clicks.
class ScreenTransition : public QWidget {
    Q_OBJECT

public:
    explicit ScreenTransition(QWidget* parent);

    void start(const QPixmap& leaving, const QPixmap& arriving, Transition transition, const Curve& curve,
               std::function<void()> done);
    // The arriving screen's picture, for a change started without it (it
    // shows nothing of it at the start); ignored when no change runs.
    void setArriving(const QPixmap& arriving);
    // Lands the running change at once.
    void finish();
    [[nodiscard]] bool running() const { return m_progress.running(); }
    // Eased progress, 0 to 1.
    [[nodiscard]] double progress() const { return m_progress.value(1.0); }

    // The faces a change from `leaving` to `arriving` paints, reusing the
    // soft pictures of `earlier` faces (benchmarks, the gallery).
    [[nodiscard]] static std::pair<TransitionFace, TransitionFace>
    faces(const QPixmap& leaving, const QPixmap& arriving, const Transition& transition,
          std::pair<TransitionFace, TransitionFace> earlier = {});
    // One frame at `progress` (benchmarks, the gallery).
    static void paintFrame(QPainter& painter, const QRectF& rect, const TransitionFace& leaving,
                           const TransitionFace& arriving, const Transition& transition, double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void complete();

    TransitionFace m_leaving;
    TransitionFace m_arriving;
    // The last change's faces without their grabs: their soft pictures are
    // painted over by the next change.
    std::pair<TransitionFace, TransitionFace> m_spent;
    Transition m_transition;
    AnimatedValue m_progress{1.0};
    std::function<void()> m_done;
};
