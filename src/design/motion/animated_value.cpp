/*
 * Moves single numbers over time: start records where the value is, the target and the curve, and
 * hands the object to the shared AnimationDriver, whose ticks call step until the curve's length
 * has passed. value computes the position from elapsed time on every read, so paint code sees the
 * value at the moment it paints, not at the last tick. finish and jump take the object off the
 * driver and report through the callbacks, copied first since a callback may delete the owner.
 * MotionClock supplies the milliseconds and lets tests fix them.
 */
#include "design/motion/animated_value.h"

#include "design/motion/animation_driver.h"

#include <QtCore/QElapsedTimer>

namespace {

std::optional<qint64> g_fakeNow;

} // namespace

qint64 MotionClock::nowMs()
{
    if (g_fakeNow)
        return *g_fakeNow;
    // Started on first use, so times count from the first read.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void MotionClock::setFakeNow(std::optional<qint64> ms)
{
    g_fakeNow = ms;
}

AnimatedValue::AnimatedValue(double initial) : m_from(initial), m_to(initial) {}

AnimatedValue::~AnimatedValue()
{
    // Leaves the driver's list so it holds no pointer to a destroyed value.
    if (m_running)
        AnimationDriver::instance().remove(this);
}

void AnimatedValue::start(double target, const Curve& curve)
{
    // Read before anything changes, so a new target mid-run continues from where the value is.
    m_from = value();
    m_to = target;
    m_curve = curve;
    m_startMs = MotionClock::nowMs();
    // Zero or negative length: finish marks it idle, so value reads the target.
    if (curve.seconds <= 0.0) {
        finish(); // lands at once and still reports it
        return;
    }
    m_running = true;
    AnimationDriver::instance().add(this);
}

void AnimatedValue::moveTo(double target, const Curve& curve, Anim anim)
{
    if (anim == Anim::Instant)
        jump(target);
    else
        start(target, curve);
}

void AnimatedValue::jump(double value)
{
    m_from = value;
    m_to = value;
    if (m_running)
        AnimationDriver::instance().remove(this);
    m_running = false;
    if (m_onStep) {
        const auto onStep = m_onStep; // the callback may delete this object
        onStep();
    }
}

double AnimatedValue::value() const
{
    if (!m_running)
        return m_to;
    // 150 ms into a 0.3 s curve gives progress 0.5.
    const double progress = double(MotionClock::nowMs() - m_startMs) / (m_curve.seconds * 1000.0);
    const double eased = m_clamped ? m_curve.clampedValue(progress) : m_curve.value(progress);
    return m_from + (m_to - m_from) * eased;
}

void AnimatedValue::step()
{
    if (!m_running)
        return;
    // The end is reached by step, not by value(), so finished is reported from the driver's tick.
    if (double(MotionClock::nowMs() - m_startMs) >= m_curve.seconds * 1000.0) {
        finish();
        return;
    }
    if (m_onStep) {
        const auto onStep = m_onStep; // the callback may delete this object
        onStep();
    }
}

void AnimatedValue::finish()
{
    if (m_running)
        AnimationDriver::instance().remove(this);
    m_running = false;
    // Copies: either callback may delete the owner, and with it this object.
    const std::weak_ptr<bool> alive = m_alive;
    const auto onStep = m_onStep;
    const auto onFinished = m_onFinished;
    if (onStep)
        onStep();
    // Skipped when the step callback destroyed this object.
    if (onFinished && !alive.expired())
        onFinished();
}
