/*
 * Implements Throttle: a mutex guards the last time that passed, and allow() without an argument
 * reads the given clock, or the steady clock when none was given.
 */
#include "inspection/system/throttle.h"

namespace {

std::chrono::nanoseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

Throttle::Throttle(double everySeconds, Clock clock)
    : m_interval(std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::duration<double>(everySeconds)))
    , m_clock(clock ? std::move(clock) : Clock(steadyNow))
{
}

bool Throttle::allow(std::chrono::nanoseconds now)
{
    const std::lock_guard guard(m_lock);
    // Example: with 0.1 s, a call 50 ms after the last pass is refused, one 100 ms after passes.
    if (m_last && now - *m_last < m_interval)
        return false;
    m_last = now;
    return true;
}

bool Throttle::allow()
{
    return allow(m_clock());
}
