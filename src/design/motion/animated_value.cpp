#include "design/motion/animated_value.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

namespace {

std::optional<qint64> g_fakeNow;

constexpr int kFrameMs = 16;

} // namespace

qint64 MotionClock::nowMs()
{
    if (g_fakeNow)
        return *g_fakeNow;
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

AnimatedValue::~AnimatedValue() = default;

void AnimatedValue::start(double target, const Curve& curve)
{
    m_from = value();
    m_to = target;
    m_curve = curve;
    m_startMs = MotionClock::nowMs();
    if (curve.seconds <= 0.0) {
        finish(); // lands at once and still reports it
        return;
    }
    m_running = true;
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kFrameMs);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { step(); });
    }
    m_timer->start();
}

void AnimatedValue::jump(double value)
{
    m_from = value;
    m_to = value;
    m_running = false;
    if (m_timer)
        m_timer->stop();
    if (m_onStep)
        m_onStep();
}

double AnimatedValue::value() const
{
    if (!m_running)
        return m_to;
    const double progress = double(MotionClock::nowMs() - m_startMs) / (m_curve.seconds * 1000.0);
    const double eased = m_clamped ? m_curve.clampedValue(progress) : m_curve.value(progress);
    return m_from + (m_to - m_from) * eased;
}

void AnimatedValue::step()
{
    if (!m_running)
        return;
    if (double(MotionClock::nowMs() - m_startMs) >= m_curve.seconds * 1000.0) {
        finish();
        return;
    }
    if (m_onStep)
        m_onStep();
}

void AnimatedValue::finish()
{
    m_running = false;
    if (m_timer)
        m_timer->stop();
    if (m_onStep)
        m_onStep();
    if (m_onFinished)
        m_onFinished();
}
