#pragma once

#include <QtCore/QMutex>
#include <QtCore/QObject>

#include <chrono>
#include <functional>
#include <memory>

// Carries one job's progress values from the thread that computes them to
// the main thread. Only the latest value matters: a value sent while an
// earlier one still waits replaces it, and the target hears at most one value
// a frame (kInterval), so a job that reports thousands of steps a second
// costs the main thread a frame's worth of updates, not one per step. The
// last value sent is delivered unless the relay closes first. Closed on the
// main thread when the job's result publishes (or the model goes away):
// values sent or still waiting then are dropped, so a late value never lands
// on a later run of the same work, after its result, or on a destroyed model.
class ProgressRelay : public std::enable_shared_from_this<ProgressRelay> {
public:
    static constexpr std::chrono::milliseconds kInterval{16};

    explicit ProgressRelay(QObject* target) : m_target(target) {}

    // Any thread: keeps `apply` to run on the target's thread while open, in
    // place of any value still waiting.
    void send(std::function<void()> apply);
    // The target's thread.
    void close();

private:
    // The target's thread: runs the latest value.
    void deliver();

    QMutex m_mutex;
    QObject* m_target;
    std::function<void()> m_latest;
    // A delivery is on its way: later values only replace m_latest.
    bool m_posted = false;
    std::chrono::steady_clock::time_point m_delivered;
};
