/*
 * Keeps the list of running animations and one 16 ms timer that steps each of them. Removals
 * during a tick null the entry instead of erasing it, keeping the loop's indices valid, and the
 * list is compacted after the loop. The timer starts on the first add and stops when none remain.
 */
#include "design/motion/animation_driver.h"

#include "design/motion/animated_value.h"

#include <algorithm>

AnimationDriver& AnimationDriver::instance()
{
    static AnimationDriver* driver = new AnimationDriver; // outlives every animation
    return *driver;
}

AnimationDriver::AnimationDriver()
{
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void AnimationDriver::add(AnimatedValue* value)
{
    // Adding one already listed keeps a single entry.
    if (!m_values.contains(value))
        m_values.append(value);
    if (!m_timer.isActive())
        m_timer.start();
}

void AnimationDriver::remove(AnimatedValue* value)
{
    const qsizetype at = m_values.indexOf(value);
    if (at < 0)
        return;
    if (m_ticking)
        m_values[at] = nullptr; // the running tick skips it and compacts afterwards
    else
        m_values.removeAt(at);
    // count skips nulled entries, so the timer stops even mid-tick when the last one leaves.
    if (count() == 0)
        m_timer.stop();
}

int AnimationDriver::count() const
{
    return int(std::count_if(m_values.cbegin(), m_values.cend(), [](AnimatedValue* v) { return v != nullptr; }));
}

void AnimationDriver::tick()
{
    // Guards against a step callback re-entering the tick.
    if (m_ticking)
        return;
    m_ticking = true;
    // Animations started during the tick are appended and wait for the next one.
    const qsizetype n = m_values.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (AnimatedValue* value = m_values.at(i))
            value->step();
    }
    // Drops every entry nulled during the loop.
    m_values.removeAll(nullptr);
    m_ticking = false;
    if (m_values.isEmpty())
        m_timer.stop();
}
