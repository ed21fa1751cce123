#include "platform/process_table.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <unistd.h>

namespace {

// A stat line is some 300 bytes; a status file some 1.5 KiB, more with a
// long processor mask. Anything longer is not a file of the kernel's.
constexpr size_t kMaxStat = 4096;
constexpr size_t kMaxStatus = 16 * 1024;

// A whole decimal number, nothing before or after it; absent when it
// doesn't fit.
template <typename Number>
std::optional<Number> number(std::string_view token)
{
    Number value{};
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (error != std::errc{} || stop != end || token.empty())
        return std::nullopt;
    return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads <dir>/<pid>/<name> whole into buffer (of capacity + 1 bytes) with
// three system calls: open, one read, close. The kernel hands over a stat or
// status file in one read, and a regular file on a local disk comes whole
// too, so a read shorter than asked for is the end; one byte past capacity
// tells a file that is too long. A file of the kernel's is never a link, a
// pipe or a device: O_NOFOLLOW refuses a link, O_NONBLOCK keeps a pipe
// planted in a fixture tree from blocking (it reads as empty), and a folder
// fails to read.
std::optional<std::string_view> readProcessFile(int dir, qint32 pid, std::string_view name, char* buffer,
                                                size_t capacity)
{
    if (dir < 0 || pid <= 0)
        return std::nullopt;
    char path[32];
    char* at = std::to_chars(path, path + 12, pid).ptr;
    *at++ = '/';
    at = std::copy(name.begin(), name.end(), at);
    *at = '\0';
    const UniqueFd fd(::openat(dir, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (!fd.valid())
        return std::nullopt;
    ssize_t n = 0;
    do {
        n = ::read(fd.get(), buffer, capacity + 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0 || static_cast<size_t>(n) > capacity)
        return std::nullopt;
    return std::string_view(buffer, static_cast<size_t>(n));
}

// The amount of a "Key:  123 kB" line of a status file, in bytes.
std::optional<qint64> kibibytes(std::string_view rest)
{
    const auto first = std::find_if_not(rest.begin(), rest.end(), isBlank);
    const auto last = std::find_if(first, rest.end(), isBlank);
    const auto kib = number<qint64>(std::string_view(first, last));
    if (!kib || *kib < 0 || *kib > std::numeric_limits<qint64>::max() / 1024)
        return std::nullopt;
    return *kib * 1024;
}

} // namespace

QList<qint32> ProcessTable::allPids(const KernelMounts& roots)
{
    QList<qint32> pids;
    DIR* dir = ::opendir(QFile::encodeName(roots.proc).constData());
    if (!dir)
        return pids;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (*name < '1' || *name > '9')
            continue;
        if (const auto pid = number<qint32>(name); pid && *pid > 0)
            pids << *pid;
    }
    ::closedir(dir);
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::optional<ProcessStat> ProcessTable::parseStatLine(std::string_view text)
{
    // The command name in parentheses may hold spaces and ')' itself: the
    // fields that follow start after the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Counted from the state (field 3 of proc(5)): ppid is 4, utime 14,
    // stime 15, starttime 22.
    constexpr int kParent = 4 - 3;
    constexpr int kUtime = 14 - 3;
    constexpr int kStime = 15 - 3;
    constexpr int kStart = 22 - 3;
    std::optional<qint32> parent;
    std::optional<quint64> user;
    std::optional<quint64> system;
    std::optional<quint64> start;
    auto at = text.begin() + static_cast<std::ptrdiff_t>(close) + 1;
    for (int field = 0; field <= kStart; ++field) {
        at = std::find_if_not(at, text.end(), isBlank);
        if (at == text.end())
            return std::nullopt; // a line cut short
        const auto end = std::find_if(at, text.end(), isBlank);
        const std::string_view token(at, end);
        if (field == kParent)
            parent = number<qint32>(token);
        else if (field == kUtime)
            user = number<quint64>(token);
        else if (field == kStime)
            system = number<quint64>(token);
        else if (field == kStart)
            start = number<quint64>(token);
        at = end;
    }
    if (!parent || !user || !system || !start || *user > std::numeric_limits<quint64>::max() - *system)
        return std::nullopt;
    return ProcessStat{ProcessTimes{*user + *system, *start}, *parent};
}

std::optional<ProcessTimes> ProcessTable::parseStat(std::string_view text)
{
    const auto stat = parseStatLine(text);
    return stat ? std::optional(stat->times) : std::nullopt;
}

std::optional<qint64> ProcessTable::parseStatus(std::string_view text)
{
    bool named = false;
    qint64 anon = 0;
    qint64 swap = 0;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (line.starts_with("Name:")) {
            named = true;
        } else if (line.starts_with("RssAnon:") || line.starts_with("VmSwap:")) {
            const auto bytes = kibibytes(line.substr(line.find(':') + 1));
            if (!bytes)
                return std::nullopt;
            (line[0] == 'R' ? anon : swap) = *bytes;
        }
    }
    // A kernel thread has neither line: no user memory.
    if (!named || anon > std::numeric_limits<qint64>::max() - swap)
        return std::nullopt;
    return anon + swap;
}

std::optional<ProcessTimes> ProcessTable::times(qint32 pid, const KernelMounts& roots)
{
    return ProcessFolder(roots).times(pid);
}

std::optional<qint64> ProcessTable::memory(qint32 pid, const KernelMounts& roots)
{
    return ProcessFolder(roots).memory(pid);
}

qint64 ProcessTable::ticksPerSecond()
{
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? ticks : 100;
}

ProcessFolder::ProcessFolder(const KernelMounts& roots)
    : m_fd(::open(QFile::encodeName(roots.proc).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

std::optional<ProcessTimes> ProcessFolder::times(qint32 pid) const
{
    char buffer[kMaxStat + 1];
    const auto text = readProcessFile(m_fd.get(), pid, "stat", buffer, kMaxStat);
    return text ? ProcessTable::parseStat(*text) : std::nullopt;
}

std::optional<ProcessStat> ProcessFolder::stat(qint32 pid) const
{
    char buffer[kMaxStat + 1];
    const auto text = readProcessFile(m_fd.get(), pid, "stat", buffer, kMaxStat);
    return text ? ProcessTable::parseStatLine(*text) : std::nullopt;
}

std::optional<quint32> ProcessFolder::owner(qint32 pid) const
{
    if (!m_fd.valid() || pid <= 0)
        return std::nullopt;
    char name[16];
    *std::to_chars(name, name + 12, pid).ptr = '\0';
    struct stat st {};
    if (::fstatat(m_fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return st.st_uid;
}

std::optional<QByteArray> ProcessFolder::executable(qint32 pid) const
{
    if (!m_fd.valid() || pid <= 0)
        return std::nullopt;
    char path[32];
    char* at = std::to_chars(path, path + 12, pid).ptr;
    std::memcpy(at, "/exe", 5);
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(m_fd.get(), path, target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target || target[0] != '/')
        return std::nullopt;
    QByteArray exe(target, n);
    // A program replaced on disk while it runs (an upgrade) reads so.
    static const QByteArray deleted = " (deleted)";
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return exe;
}

std::optional<qint64> ProcessFolder::memory(qint32 pid) const
{
    char buffer[kMaxStatus + 1];
    const auto text = readProcessFile(m_fd.get(), pid, "status", buffer, kMaxStatus);
    return text ? ProcessTable::parseStatus(*text) : std::nullopt;
}
