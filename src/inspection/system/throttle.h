#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

// Lets through at most one call per interval, from any number of threads:
// the status text of a long walk reaches the interface ten times a second,
// not once per folder. A refused call leaves the last time alone, so the
// first call after a quiet spell always passes, and so does the very first.
class Throttle {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    // The clock gives monotonic time; the steady clock unless a test or the
    // model passes its own.
    explicit Throttle(double everySeconds, Clock clock = {});
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;

    [[nodiscard]] bool allow(std::chrono::nanoseconds now);
    [[nodiscard]] bool allow();

    [[nodiscard]] std::chrono::nanoseconds interval() const { return m_interval; }

private:
    const std::chrono::nanoseconds m_interval;
    const Clock m_clock;
    std::mutex m_lock;
    std::optional<std::chrono::nanoseconds> m_last;
};
