#include "design/motion/ambient_clock.h"

#include "design/motion/motion_gate.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kReferenceMs = 978307200000; // 2001-01-01T00:00:00Z

} // namespace

AmbientClock& AmbientClock::instance()
{
    static AmbientClock* clock = new AmbientClock;
    return *clock;
}

AmbientClock::AmbientClock()
{
    // One shot at a time: each tick sets when the next comes, so a slow pace
    // wakes once a step, just after the step begins.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        emit tick(now());
        if (m_listeners > 0 && MotionGate::instance().ambient())
            m_timer.start(nextInterval());
    });
    connect(&MotionGate::instance(), &MotionGate::ambientChanged, this, [this] { reconsider(); });
}

double AmbientClock::now() const
{
    if (m_source)
        return m_source();
    return double(QDateTime::currentMSecsSinceEpoch() - kReferenceMs) / 1000.0;
}

void AmbientClock::acquire()
{
    ++m_listeners;
    reconsider();
}

void AmbientClock::release()
{
    if (m_listeners > 0)
        --m_listeners;
    reconsider();
}

void AmbientClock::acquireFast()
{
    ++m_fast;
    // A slow wait may be most of a step away.
    if (m_timer.isActive() && m_timer.remainingTime() > kFrameMs)
        m_timer.start(kFrameMs);
}

void AmbientClock::releaseFast()
{
    if (m_fast > 0)
        --m_fast;
}

int AmbientClock::nextInterval() const
{
    if (m_fast > 0)
        return kFrameMs;
    // A couple of milliseconds into the next step, so that the tick's time
    // falls in it even when the timer fires a little early.
    constexpr double kPastStep = 0.002;
    const double t = now();
    const double next = (std::floor(t * kSlowRate) + 1) / kSlowRate + kPastStep;
    return std::clamp(static_cast<int>(std::ceil((next - t) * 1000 - 1e-6)), 1, static_cast<int>(1000 / kSlowRate) + 3);
}

void AmbientClock::setTimeSource(std::function<double()> source)
{
    m_source = std::move(source);
}

void AmbientClock::reconsider()
{
    const bool run = m_listeners > 0 && MotionGate::instance().ambient();
    if (run && !m_timer.isActive())
        m_timer.start(nextInterval());
    else if (!run && m_timer.isActive())
        m_timer.stop();
}

bool AmbientLease::hold(bool held)
{
    if (held == m_held)
        return false;
    m_held = held;
    AmbientClock& clock = AmbientClock::instance();
    if (held) {
        if (m_fast)
            clock.acquireFast();
        clock.acquire();
    } else {
        if (m_fast)
            clock.releaseFast();
        clock.release();
    }
    return true;
}

void AmbientLease::setFast(bool fast)
{
    if (fast == m_fast)
        return;
    m_fast = fast;
    if (!m_held)
        return;
    if (fast)
        AmbientClock::instance().acquireFast();
    else
        AmbientClock::instance().releaseFast();
}
