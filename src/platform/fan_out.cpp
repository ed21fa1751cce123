/*
 * Runs indexed jobs on the calling thread and on short-lived helper threads. All of them pull
 * indices from one shared atomic counter until the indices run out, a stop is requested or a job
 * throws. The first exception a job throws is kept under a mutex and rethrown only after every
 * helper has been joined. A test slot can cap how many helpers start.
 */
#include "platform/fan_out.h"

#include "platform/io_priority.h"

#include <QtCore/QMutex>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

int FanOut::defaultThreads()
{
    // hardware_concurrency() may report 0, which the clamp turns into 1.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

OverrideSlot<FanOut::HelperLimit>& FanOut::helperLimitSlot()
{
    static OverrideSlot<HelperLimit> slot;
    return slot;
}

void FanOut::parallelFor(std::size_t count, const std::function<void(std::size_t)>& job, std::stop_token stop,
                         int threads)
{
    if (count == 0)
        return;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    QMutex errorMutex;
    std::exception_ptr firstError;

    const auto work = [&] {
        // Checked only before taking an index, so a job already running always finishes.
        while (!failed.load() && !stop.stop_requested()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count)
                return;
            try {
                job(i);
            } catch (...) {
                QMutexLocker lock(&errorMutex);
                // Only the first exception is kept; later ones are dropped.
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };

    // With threads 8 and count 3 this gives 2 helpers. With threads 0 or count 1 it gives none.
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), count) - 1;
    const HelperLimit limit = helperLimitSlot().get();
    std::vector<std::thread> helpers;
    helpers.reserve(wanted);
    for (std::size_t h = 0; h < wanted; ++h) {
        // A negative limit counts as 0.
        if (limit && helpers.size() >= static_cast<std::size_t>(std::max(*limit, 0)))
            break;
        try {
            helpers.emplace_back([&work] {
                ThreadPriority::lowerCpu();
                work();
            });
        } catch (const std::system_error&) {
            // Out of threads: the ones running share the rest.
            break;
        }
    }
    // The caller also works, so every index runs even when no helper started.
    work();
    // Every helper is joined before any rethrow, because they all use this frame's locals.
    for (std::thread& helper : helpers)
        helper.join();
    if (firstError)
        std::rethrow_exception(firstError);
}
