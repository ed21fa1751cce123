#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/easing.h"
#include "design/motion/transitions.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

// Plays the change between two screens over grabbed pictures of both, then
// hands over to the live new screen. A second change finishes the first at
// once (its `done` runs) before it starts. Takes no clicks.
class ScreenTransition : public QWidget {
    Q_OBJECT

public:
    explicit ScreenTransition(QWidget* parent);

    void start(QPixmap leaving, QPixmap arriving, Transition transition, const Curve& curve,
               std::function<void()> done);
    // Lands the running change at once.
    void finish();
    [[nodiscard]] bool running() const { return m_progress.running(); }
    // Eased progress, 0 to 1.
    [[nodiscard]] double progress() const { return m_progress.value(1.0); }

    // One frame at `progress` (benchmarks, the gallery).
    static void paintFrame(QPainter& painter, const QRectF& rect, const QPixmap& leaving, const QPixmap& arriving,
                           const Transition& transition, double progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void complete();

    QPixmap m_leaving;
    QPixmap m_arriving;
    Transition m_transition;
    AnimatedValue m_progress{1.0};
    std::function<void()> m_done;
};
