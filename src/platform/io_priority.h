#pragma once

// Lowers the calling thread's disk I/O priority to the lowest best-effort
// level for the lifetime of the scope, then puts back what it read. When the
// old value can't be read, nothing is restored (and nothing is changed).
class IoPriorityScope {
public:
    IoPriorityScope();
    ~IoPriorityScope();
    IoPriorityScope(const IoPriorityScope&) = delete;
    IoPriorityScope& operator=(const IoPriorityScope&) = delete;

    [[nodiscard]] bool lowered() const { return m_lowered; }

private:
    int m_previous = -1;
    bool m_lowered = false;
};

namespace ThreadPriority {
// Raises the calling thread's niceness so long background work yields the
// processor to the interface. Best effort; lasts for the thread's life.
void lowerCpu();
// The calling thread's current I/O priority value, or -1 when unreadable.
[[nodiscard]] int currentIo();
} // namespace ThreadPriority
