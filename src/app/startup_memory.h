#pragma once

#include <cstddef>
#include <future>
#include <vector>

#include <QtCore/QtGlobal>

class QWidget;

// Resident memory in kilobytes, from /proc/self/status (0 when unread).
[[nodiscard]] qint64 residentKb();

// Every arena's free pages back to the system (malloc_trim).
void releaseFreeHeap();

// The first write to a fresh page of memory costs a fault: a fraction of a
// microsecond on most machines, about 12 µs on some virtual ones, where the
// first frame's 3,000 faults took half its time. Both helpers here have
// workers take those faults while the main thread builds the window.

// A stretch of the main thread's heap, written on workers and then given back
// to the heap before the window is built: the window's allocations that follow
// (its pictures, most of them a megabyte or less) find their pages in place.
// It keeps allocations up to 16 MB on the heap, and up to 32 MB free at its
// top, instead of handing them back to the system at once, as the C library
// would itself after a few large pictures come and go.
class HeapWarmup {
public:
    // Takes `bytes` from the heap and starts `workers` threads on them.
    static HeapWarmup begin(std::size_t bytes, int workers);

    HeapWarmup() = default;
    HeapWarmup(HeapWarmup&& other) noexcept;
    HeapWarmup& operator=(HeapWarmup&& other) noexcept;
    HeapWarmup(const HeapWarmup&) = delete;
    HeapWarmup& operator=(const HeapWarmup&) = delete;
    ~HeapWarmup();

    // Waits for the workers, then frees the stretch. Call it on the thread
    // that began it, before the allocations it is meant for.
    void release();

    [[nodiscard]] std::size_t size() const { return m_bytes; }

private:
    char* m_block = nullptr;
    std::size_t m_bytes = 0;
    std::vector<std::future<void>> m_workers;
};

// Has the shown window's backing store made now, at the window's size, and a
// worker write to each of its pages. The first paint repaints the whole store.
// Wait for the answer before the event loop runs: nothing may resize the
// store meanwhile. Empty when the window is hidden or its store is not an
// image in this process's memory.
[[nodiscard]] std::future<void> warmBackingStore(QWidget* window);
