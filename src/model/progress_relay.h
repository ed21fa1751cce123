#pragma once

#include <QtCore/QMutex>
#include <QtCore/QObject>

#include <functional>
#include <memory>

// Carries one job's progress values from the thread that computes them to
// the main thread, in the order they were sent. Closed on the main thread
// when the job's result publishes (or the model goes away): values sent or
// still queued then are dropped, so a late value never lands on a later run
// of the same work, after its result, or on a destroyed model.
class ProgressRelay : public std::enable_shared_from_this<ProgressRelay> {
public:
    explicit ProgressRelay(QObject* target) : m_target(target) {}

    // Any thread: queues `apply` to run on the target's thread while open.
    void send(std::function<void()> apply);
    // The target's thread.
    void close();

private:
    [[nodiscard]] bool open();

    QMutex m_mutex;
    QObject* m_target;
};
