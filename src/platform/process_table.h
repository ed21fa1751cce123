#pragma once

#include "platform/kernel_mounts.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <optional>

// A process's processor time and start time, both in clock ticks; the start
// time tells a reused process id from the process seen before.
struct ProcessTimes {
    quint64 cpu = 0;   // utime + stime
    quint64 start = 0; // starttime, since boot
    bool operator==(const ProcessTimes&) const = default;
};

// Readers of per-process figures from <proc>/<pid>/... A process may end
// between two reads: every reader then answers absent.
namespace ProcessTable {

// Every process id, ascending.
[[nodiscard]] QList<qint32> allPids(const KernelMounts& roots = {});

// From <proc>/<pid>/stat.
[[nodiscard]] std::optional<ProcessTimes> times(qint32 pid, const KernelMounts& roots = {});

// The process's private memory in bytes, resident or swapped out (RssAnon +
// VmSwap of <proc>/<pid>/status): what quitting it would give back. Shared
// and file-backed pages are left out so that summing the processes of one
// app does not count a shared library once per process. 0 for a process
// without user memory (a kernel thread).
[[nodiscard]] std::optional<qint64> memory(qint32 pid, const KernelMounts& roots = {});

// Clock ticks per second of the figures above.
[[nodiscard]] qint64 ticksPerSecond();

} // namespace ProcessTable
