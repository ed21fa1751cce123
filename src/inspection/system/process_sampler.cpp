#include "inspection/system/process_sampler.h"

#include "engine/prefs/text.h"
#include "platform/app_scopes.h"
#include "platform/desktop_entries.h"
#include "platform/process_table.h"

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

struct Tally {
    AppUsage usage;
    bool found = false; // a process of the app could be read
};

} // namespace

size_t qHash(const AppUsage& app, size_t seed)
{
    return qHashMulti(seed, app.pid, app.name, app.desktopFile.value_or(QString()), app.memory,
                      app.cpu.has_value(), app.cpu.value_or(0.0), app.startTicks);
}

quint64 ProcessSampler::uptimeNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<quint64>(now.tv_sec) * 1'000'000'000ULL + static_cast<quint64>(now.tv_nsec);
}

ProcessSampler::ProcessSampler()
    : ProcessSampler(Sources{KernelMounts{}, static_cast<quint32>(::getuid()),
                             static_cast<qint32>(::getpid()), {}})
{
}

ProcessSampler::ProcessSampler(Sources sources)
    : m_sources(std::move(sources))
{
    if (!m_sources.clock)
        m_sources.clock = uptimeNanoseconds;
    m_lastTime = m_sources.clock();
    m_nanosecondsPerTick = 1e9 / static_cast<double>(ProcessTable::ticksPerSecond());
}

const std::optional<DesktopApp>& ProcessSampler::entry(const QString& appId)
{
    auto found = m_entries.find(appId);
    if (found == m_entries.end())
        found = m_entries.insert(appId, DesktopEntries::find(appId));
    return *found;
}

QList<qint32> ProcessSampler::allPids()
{
    return ProcessTable::allPids();
}

QList<AppUsage> ProcessSampler::sample()
{
    const KernelMounts& roots = m_sources.roots;
    const bool spanish = Text::isSpanish();

    QList<Tally> apps;
    QHash<qint32, Reading> readings;
    QHash<qint32, qsizetype> appOfPid;
    const ProcessFolder processes(roots);
    for (const AppScope& scope : AppScopes::list(m_sources.uid, roots)) {
        if (scope.pids.contains(m_sources.selfPid))
            continue;
        const std::optional<DesktopApp>& entry = this->entry(scope.appId);
        if (!entry || !entry->shown)
            continue; // a background unit, not an app the launcher shows

        Tally tally;
        tally.usage.name = entry->displayName(spanish);
        tally.usage.desktopFile = entry->path;
        const qsizetype index = apps.size();
        for (const qint32 pid : scope.pids) {
            // A process may end between any two reads: skip it then.
            const auto times = processes.times(pid);
            if (!times)
                continue;
            const auto memory = processes.memory(pid);
            if (!memory)
                continue;
            tally.usage.memory += *memory;
            if (!tally.found || times->start < tally.usage.startTicks
                || (times->start == tally.usage.startTicks && pid < tally.usage.pid)) {
                tally.usage.pid = pid;
                tally.usage.startTicks = times->start;
            }
            tally.found = true;
            readings.insert(pid, {times->start, times->cpu});
            appOfPid.insert(pid, index);
        }
        apps << tally;
    }

    const quint64 now = m_sources.clock();
    const quint64 elapsed = now - m_lastTime;
    for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
        const auto last = m_lastCpu.constFind(it.key());
        // A new process, a reused id or a counter that went back adds nothing.
        if (last == m_lastCpu.cend() || last->start != it->start || last->cpu > it->cpu || elapsed == 0)
            continue;
        AppUsage& usage = apps[appOfPid.value(it.key())].usage;
        const double share = static_cast<double>(it->cpu - last->cpu) * m_nanosecondsPerTick
            / static_cast<double>(elapsed) * 100.0;
        usage.cpu = usage.cpu.value_or(0.0) + share;
    }
    m_lastCpu = std::move(readings);
    m_lastTime = now;

    // Launch order stands in for the order the system lists its apps in.
    QList<AppUsage> result;
    for (const Tally& tally : apps) {
        if (tally.found)
            result << tally.usage;
    }
    std::stable_sort(result.begin(), result.end(), [](const AppUsage& a, const AppUsage& b) {
        return a.startTicks != b.startTicks ? a.startTicks < b.startTicks : a.pid < b.pid;
    });
    std::stable_sort(result.begin(), result.end(),
                     [](const AppUsage& a, const AppUsage& b) { return a.memory > b.memory; });
    return result;
}
