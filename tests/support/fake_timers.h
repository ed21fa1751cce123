#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <chrono>
#include <functional>

// Single-shot timers on a clock the test moves by hand, so a time-out of
// seconds costs no real time. Stands in for QTimer::singleShot:
//   FakeTimers timers;
//   env.after = timers.scheduler();
//   timers.advance(3s); // runs what fell due, in due order
class FakeTimers {
public:
    using Scheduler = std::function<void(std::chrono::milliseconds, QObject*, std::function<void()>)>;

    // Schedules on this object, which must outlive every user of it.
    [[nodiscard]] Scheduler scheduler();

    // Moves the clock on by `by`, running every callback that falls due on
    // the way (also those scheduled by a callback), oldest due time first;
    // a callback whose context is gone is dropped, as QTimer drops it.
    void advance(std::chrono::milliseconds by);

    // Callbacks not yet run.
    [[nodiscard]] qsizetype pending() const { return m_entries.size(); }

private:
    struct Entry {
        std::chrono::milliseconds due;
        bool bound; // had a context, so runs only while it lives
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::chrono::milliseconds m_now{0};
    QList<Entry> m_entries; // in due order; equal times in scheduling order
};
