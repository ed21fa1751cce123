#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <atomic>
#include <functional>
#include <memory>

class AppModel;

// Gives the heap's free memory back to the system once a burst of work has
// ended: a scan's results in place of the last ones, a clean, a screen left
// for another. On its own the C library hands back only what stays free at
// the top of the main thread's heap past the trim threshold; what the pools'
// threads freed, and free stretches between live blocks, would stay resident
// (about 20 MB after a scan of a 200,000-file home and a visit of every screen).
// The trim runs on a worker a quiet second after the last such end, never
// while work is under way: the work would fault the pages in again.
class HeapTrim : public QObject {
public:
    struct Hooks {
        // Work under way: a trim waits for the next end.
        std::function<bool()> busy;
        // Hands the free memory back; called on a worker.
        std::function<void()> trim = &HeapTrim::trimHeap;
    };

    static constexpr int kQuietMs = 1000;

    HeapTrim(Hooks hooks, QObject* parent);

    // A trim that follows `model`: each end of a scan, a clean or a change of
    // screen starts the quiet wait again.
    static HeapTrim* follow(AppModel& model, QObject* parent);

    // Something ended: the trim comes kQuietMs after the last call.
    void settle();

    // Every arena's free pages back to the system (malloc_trim).
    static void trimHeap();

    // How many trims have been started.
    [[nodiscard]] int started() const { return m_started; }

private:
    void fire();

    Hooks m_hooks;
    QTimer m_quiet;
    std::shared_ptr<std::atomic<bool>> m_running = std::make_shared<std::atomic<bool>>(false);
    int m_started = 0;
};
