/*
 * Lowers and later restores the calling thread's disk I/O priority through the ioprio syscalls and
 * raises its niceness, naming the thread by its kernel id so other threads are untouched.
 */
#include "platform/io_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kWhoProcess = 1; // IOPRIO_WHO_PROCESS: with a thread id, that thread
constexpr int kClassShift = 13;
constexpr int kClassBestEffort = 2;
constexpr int kLowestLevel = 7;
// (2 << 13) | 7 = 16391: the best-effort class at its lowest level.
constexpr int kLowered = (kClassBestEffort << kClassShift) | kLowestLevel;
constexpr int kNiceForBackground = 10;

int threadId() { return static_cast<int>(::syscall(SYS_gettid)); }

} // namespace

int ThreadPriority::currentIo()
{
    const long value = ::syscall(SYS_ioprio_get, kWhoProcess, threadId());
    return value < 0 ? -1 : static_cast<int>(value);
}

IoPriorityScope::IoPriorityScope()
{
    m_previous = ThreadPriority::currentIo();
    if (m_previous < 0)
        return;
    // The destructor targets threadId() again, so it must run on the constructing thread.
    m_lowered = ::syscall(SYS_ioprio_set, kWhoProcess, threadId(), kLowered) == 0;
}

IoPriorityScope::~IoPriorityScope()
{
    if (m_lowered)
        ::syscall(SYS_ioprio_set, kWhoProcess, threadId(), m_previous);
}

void ThreadPriority::lowerCpu()
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId()), kNiceForBackground);
}
