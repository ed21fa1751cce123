#pragma once

#include "platform/kernel_mounts.h"
#include "platform/unique_fd.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <optional>
#include <string_view>

// A process's processor time and start time, both in clock ticks; the start
// time tells a reused process id from the process seen before.
struct ProcessTimes {
    quint64 cpu = 0;   // utime + stime
    quint64 start = 0; // starttime, since boot
    bool operator==(const ProcessTimes&) const = default;
};

// A process's stat line: its times and its parent.
struct ProcessStat {
    ProcessTimes times;
    qint32 parent = 0;
    bool operator==(const ProcessStat&) const = default;
};

// Readers of per-process figures from <proc>/<pid>/... A process may end
// between two reads: every reader then answers absent, as it does for a file
// that can't be read, isn't a regular file, is too long or doesn't parse.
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

// The text of a stat file and of a status file as the two readers above
// take them apart.
[[nodiscard]] std::optional<ProcessTimes> parseStat(std::string_view text);
[[nodiscard]] std::optional<ProcessStat> parseStatLine(std::string_view text);
[[nodiscard]] std::optional<qint64> parseStatus(std::string_view text);

// Clock ticks per second of the figures above.
[[nodiscard]] qint64 ticksPerSecond();

} // namespace ProcessTable

// The process folder opened once, for a sampler that reads the files of
// hundreds of processes several times a second: each file is opened relative
// to it and read into a buffer on the stack, with no path built and nothing
// allocated per file.
class ProcessFolder {
public:
    explicit ProcessFolder(const KernelMounts& roots = {});

    [[nodiscard]] bool isOpen() const { return m_fd.valid(); }
    [[nodiscard]] std::optional<ProcessTimes> times(qint32 pid) const;
    [[nodiscard]] std::optional<qint64> memory(qint32 pid) const;
    [[nodiscard]] std::optional<ProcessStat> stat(qint32 pid) const;
    // The user id that owns the process (its folder's owner).
    [[nodiscard]] std::optional<quint32> owner(qint32 pid) const;
    // The absolute path of the program it runs (the exe link), without the
    // " (deleted)" mark of a program replaced on disk.
    [[nodiscard]] std::optional<QByteArray> executable(qint32 pid) const;

private:
    UniqueFd m_fd;
};
