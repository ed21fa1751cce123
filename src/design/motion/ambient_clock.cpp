#include "design/motion/ambient_clock.h"

#include "design/motion/motion_gate.h"

#include <QtCore/QDateTime>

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
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { emit tick(now()); });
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

void AmbientClock::setTimeSource(std::function<double()> source)
{
    m_source = std::move(source);
}

void AmbientClock::reconsider()
{
    const bool run = m_listeners > 0 && MotionGate::instance().ambient();
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run && m_timer.isActive())
        m_timer.stop();
}

bool AmbientLease::hold(bool held)
{
    if (held == m_held)
        return false;
    m_held = held;
    if (held)
        AmbientClock::instance().acquire();
    else
        AmbientClock::instance().release();
    return true;
}
