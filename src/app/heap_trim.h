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
// while work is under way: the work would fault the pages in again. A change
// of screen waits longer: the next screen reuses what the last one freed, and
// pages handed back at once would cost the next switch their faults.
class HeapTrim : public QObject {
public:
    struct Hooks {
        // Work under way: a trim waits for the next end.
        std::function<bool()> busy;
        // Hands the free memory back; called on a worker.
        std::function<void()> trim = &HeapTrim::trimHeap;
        // The wait after a change of screen.
        int restMs = kRestMs;
    };

    static constexpr int kQuietMs = 1000;
    static constexpr int kRestMs = 30'000;

    HeapTrim(Hooks hooks, QObject* parent);
    // A trim still waiting for a worker is called off.
    ~HeapTrim() override;

    // A trim that follows `model`: each end of a scan or a clean starts the
    // quiet wait again, a change of screen the longer one.
    static HeapTrim* follow(AppModel& model, QObject* parent);

    // Work ended: the trim comes kQuietMs after the last call.
    void settle();
    // The screen changed: the trim comes restMs after it, unless one comes sooner.
    void rest();

    // Every arena's free pages back to the system (malloc_trim).
    static void trimHeap();

    // How many trims have been started.
    [[nodiscard]] int started() const { return m_started; }

private:
    void fire();

    Hooks m_hooks;
    QTimer m_quiet;
    std::shared_ptr<std::atomic<bool>> m_running = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
    int m_started = 0;
};
