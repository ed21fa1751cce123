#pragma once

#include "design/motion/easing.h"

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// The clock animations read; tests replace it to step time by hand.
namespace MotionClock {
[[nodiscard]] qint64 nowMs();
void setFakeNow(std::optional<qint64> ms);
} // namespace MotionClock

// How a state setter shows its change: moving there, or landing at once.
enum class Anim { Normal, Instant };

// One number that moves towards a target along a curve. Paint code reads
// value(); the on-step callback asks the host widget to repaint. A new target
// while running starts from wherever the value is now. A run of zero length
// (reduce motion) lands at once and still reports it finished.
class AnimatedValue {
public:
    explicit AnimatedValue(double initial = 0.0);
    ~AnimatedValue();
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    void setOnStep(std::function<void()> onStep) { m_onStep = std::move(onStep); }
    void setOnFinished(std::function<void()> onFinished) { m_onFinished = std::move(onFinished); }
    // Keeps the value between its start and target (opacity, colour).
    void setClamped(bool clamped) { m_clamped = clamped; }

    // `curve` is played as given: pass it through MotionGate::gate first.
    void start(double target, const Curve& curve);
    // Stops where the target is, without a finished report.
    void jump(double value);

    [[nodiscard]] double value() const;
    // The target when idle: for painting a state that may or may not animate.
    [[nodiscard]] double value(double whenIdle) const { return running() ? value() : whenIdle; }
    [[nodiscard]] double target() const { return m_to; }
    [[nodiscard]] bool running() const { return m_running; }

    // Animates to `target` or, with Anim::Instant, lands there without a run.
    void moveTo(double target, const Curve& curve, Anim anim);

    // Moves to the clock's present; called by the shared AnimationDriver.
    void step();

private:
    void finish();

    double m_from = 0.0;
    double m_to = 0.0;
    Curve m_curve;
    qint64 m_startMs = 0;
    bool m_running = false;
    bool m_clamped = false;
    // Expires with this object, so a callback that deletes the owner is noticed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<void()> m_onStep;
    std::function<void()> m_onFinished;
};
