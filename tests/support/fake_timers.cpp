/*
 * Keeps scheduled callbacks in a list sorted by due time and runs them from advance as the
 * hand-moved clock passes their due times.
 */
#include "support/fake_timers.h"

#include <algorithm>

FakeTimers::Scheduler FakeTimers::scheduler()
{
    return [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
        // A negative delay counts as zero, so it falls due at the current time.
        const std::chrono::milliseconds due = m_now + std::max(delay, std::chrono::milliseconds{0});
        // upper_bound puts the entry after all with an equal due time, keeping scheduling order
        // among ties.
        const auto later = std::upper_bound(m_entries.begin(), m_entries.end(), due,
                                            [](std::chrono::milliseconds t, const Entry& e) { return t < e.due; });
        m_entries.insert(later, Entry{due, context != nullptr, context, std::move(work)});
    };
}

void FakeTimers::advance(std::chrono::milliseconds by)
{
    const std::chrono::milliseconds end = m_now + by;
    // The list is re-read on each pass, so callbacks scheduled by a running one within the window
    // also run.
    while (!m_entries.isEmpty() && m_entries.first().due <= end) {
        Entry next = m_entries.takeFirst();
        m_now = next.due;
        if (!next.bound || next.context)
            next.work();
    }
    m_now = end;
}
