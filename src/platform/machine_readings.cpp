/*
 * Parses the kernel's text files below the given proc and sys roots into the small structs the
 * header declares. Each reader loads its file through SmallFile and answers absent, or an empty
 * struct, on a missing file or a malformed number. The helpers share the parsing: line picks the
 * first line with a given prefix, number trims and converts a field's text, and avg10 pulls one
 * pressure figure out of a line. Only physicalMemory asks the C library instead of a file.
 */
#include "platform/machine_readings.h"

#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QList>

#include <limits>

#include <unistd.h>

namespace {

// Absent for a missing text and for anything toLongLong rejects after trimming, such as an empty
// field.
std::optional<qint64> number(const std::optional<QByteArray>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<QByteArray> line(const QByteArray& text, const QByteArray& prefix)
{
    // The first matching line wins; callers end the prefix with a space, so "cpu " skips the
    // per-core "cpu0" lines and "some " does not match a longer word.
    for (const QByteArray& candidate : text.split('\n')) {
        if (candidate.startsWith(prefix))
            return candidate;
    }
    return std::nullopt;
}

std::optional<double> avg10(const QByteArray& text, const QByteArray& kind)
{
    const auto found = line(text, kind + ' ');
    if (!found)
        return std::nullopt;
    for (const QByteArray& part : found->split(' ')) {
        // Example: from "some avg10=1.50 avg60=0.80 avg300=0.20 total=123" this reads 1.5.
        if (part.startsWith("avg10=")) {
            bool ok = false;
            const double value = part.mid(6).toDouble(&ok);
            return ok ? std::optional(value) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CpuTicks> MachineReadings::cpuTicks(const KernelMounts& roots)
{
    const auto text = SmallFile::read(roots.proc + QStringLiteral("/stat"));
    if (!text)
        return std::nullopt;
    const auto cpu = line(*text, "cpu ");
    if (!cpu)
        return std::nullopt;
    // cpu  user nice system idle iowait irq softirq steal guest guest_nice;
    // guest time is already inside user and nice.
    const QList<QByteArray> fields = cpu->simplified().split(' ');
    QList<quint64> v;
    // Reads at most fields 1 to 8, user through steal; any non-numeric one rejects the whole line.
    for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
        bool ok = false;
        v << fields[i].toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    // At least user, nice, system and idle are needed; later fields that are missing count as zero
    // after the resize. Example: "cpu 10 2 3 40 5" gives user 10, system 3, idle 45, nice 2.
    if (v.size() < 4)
        return std::nullopt;
    v.resize(8, 0);
    return CpuTicks{v[0], v[2] + v[5] + v[6] + v[7], v[3] + v[4], v[1]};
}

MemoryFigures MachineReadings::memory(const KernelMounts& roots)
{
    const auto text = SmallFile::read(roots.proc + QStringLiteral("/meminfo"));
    if (!text)
        return {};
    const auto kib = [&](const QByteArray& key) -> std::optional<qint64> {
        const auto value = number(SmallFile::field(*text, key));
        // Values are in KiB; a negative one, or one whose byte count would overflow qint64, is
        // dropped. Example: 16384 becomes 16777216 bytes.
        if (!value || *value < 0 || *value > std::numeric_limits<qint64>::max() / 1024)
            return std::nullopt;
        return *value * 1024;
    };
    // Each figure is dropped on its own, so a file lacking MemAvailable still reports the total.
    return {kib("MemTotal"), kib("MemAvailable")};
}

qint64 MachineReadings::physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure, so both values must be positive before they are multiplied.
    return pages > 0 && pageSize > 0 ? static_cast<qint64>(pages) * pageSize : 0;
}

std::optional<qint64> MachineReadings::bootTime(const KernelMounts& roots)
{
    const auto text = SmallFile::read(roots.proc + QStringLiteral("/stat"));
    if (!text)
        return std::nullopt;
    const auto seconds = number(SmallFile::field(*text, "btime"));
    // A zero or negative btime is treated as unknown.
    return seconds && *seconds > 0 ? seconds : std::nullopt;
}

std::optional<MemoryStall> MachineReadings::memoryStall(const KernelMounts& roots)
{
    const auto text = SmallFile::read(roots.proc + QStringLiteral("/pressure/memory"));
    if (!text)
        return std::nullopt;
    const auto some = avg10(*text, "some");
    if (!some)
        return std::nullopt;
    // The some line is required; a missing or unreadable full figure counts as 0.
    return MemoryStall{*some, avg10(*text, "full").value_or(0)};
}

PowerReading MachineReadings::battery(const KernelMounts& roots)
{
    const QDir supplies(roots.sys + QStringLiteral("/class/power_supply"));
    // Name order makes the choice among several batteries the same on every call.
    const QStringList names = supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                                 QDir::Name);
    for (const QString& name : names) {
        const QString base = supplies.filePath(name) + QLatin1Char('/');
        const auto read = [&](const char* file) {
            // Each file is read with a 256-byte cap and trimmed, so a trailing newline does not
            // spoil the comparisons below.
            auto value = SmallFile::read(base + QLatin1String(file), 256);
            return value ? std::optional(value->trimmed()) : std::nullopt;
        };
        // A missing scope or present file does not exclude an entry; only an explicit Device scope
        // or a present of 0 does.
        if (read("type") != QByteArray("Battery") || read("scope") == QByteArray("Device")
            || read("present") == QByteArray("0"))
            continue;

        std::optional<double> level;
        for (const auto& [now, full] : {std::pair{"energy_now", "energy_full"},
                                        std::pair{"charge_now", "charge_full"}}) {
            const auto current = number(read(now));
            const auto maximum = number(read(full));
            // A full figure below 1 is passed over, so the division never divides by zero.
            // Example: energy_now 30000000 over energy_full 40000000 gives 0.75.
            if (current && maximum && *maximum >= 1) {
                level = static_cast<double>(*current) / static_cast<double>(*maximum);
                break;
            }
        }
        if (!level) {
            // capacity is a percentage: 85 becomes 0.85.
            if (const auto percent = number(read("capacity")))
                level = static_cast<double>(*percent) / 100.0;
        }
        // An entry with no usable figure is skipped and the next one is tried.
        if (!level)
            continue;
        // Any status other than Charging, Full included, reads as not charging.
        return {level, read("status") == QByteArray("Charging")};
    }
    return {};
}
