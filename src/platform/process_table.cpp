#include "platform/process_table.h"

#include "platform/small_file.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <limits>
#include <unistd.h>

namespace {

QByteArray processFile(const KernelMounts& roots, qint32 pid, const char* name)
{
    return QFile::encodeName(roots.proc) + '/' + QByteArray::number(pid) + '/' + name;
}

std::optional<qint64> kib(const QByteArray& text, const QByteArray& key)
{
    const auto value = SmallFile::field(text, key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 amount = value->toLongLong(&ok);
    return ok && amount >= 0 ? std::optional(amount * 1024) : std::nullopt;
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
        char* end = nullptr;
        const long pid = std::strtol(name, &end, 10);
        if (*end == '\0' && pid > 0 && pid <= std::numeric_limits<qint32>::max())
            pids << static_cast<qint32>(pid);
    }
    ::closedir(dir);
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::optional<ProcessTimes> ProcessTable::times(qint32 pid, const KernelMounts& roots)
{
    const auto text = SmallFile::read(processFile(roots, pid, "stat"), 4096);
    if (!text)
        return std::nullopt;
    // The command name in parentheses may hold spaces and ')' itself: the
    // fields that follow start after the last ')'.
    const qsizetype close = text->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text->mid(close + 1).simplified().split(' ');
    // fields[0] is the state (field 3 of proc(5)): utime is 14, stime 15, starttime 22.
    constexpr qsizetype kUtime = 14 - 3;
    constexpr qsizetype kStime = 15 - 3;
    constexpr qsizetype kStart = 22 - 3;
    if (fields.size() <= kStart)
        return std::nullopt;
    bool okUser = false;
    bool okSystem = false;
    bool okStart = false;
    const quint64 user = fields[kUtime].toULongLong(&okUser);
    const quint64 system = fields[kStime].toULongLong(&okSystem);
    const quint64 start = fields[kStart].toULongLong(&okStart);
    if (!okUser || !okSystem || !okStart)
        return std::nullopt;
    return ProcessTimes{user + system, start};
}

std::optional<qint64> ProcessTable::memory(qint32 pid, const KernelMounts& roots)
{
    const auto text = SmallFile::read(processFile(roots, pid, "status"), 16 * 1024);
    if (!text || !text->contains("Name:"))
        return std::nullopt;
    return kib(*text, "RssAnon").value_or(0) + kib(*text, "VmSwap").value_or(0);
}

qint64 ProcessTable::ticksPerSecond()
{
    const long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? ticks : 100;
}
