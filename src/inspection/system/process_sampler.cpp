/*
 * Samples memory and CPU for each app the user runs. Processes of app scopes are grouped under
 * their scope's desktop entry. Once the background AppIndex is ready, the user's other processes
 * join the app of their nearest ancestor that runs an indexed program or Flatpak. Each process
 * adds to a Tally. CPU comes from the change in ticks since the previous call, kept in m_lastCpu
 * and m_lastTime, so the first call reports no CPU. The result leaves out this program's own app
 * and sorts by memory.
 */
#include "inspection/system/process_sampler.h"

#include "engine/prefs/text.h"
#include "platform/app_scopes.h"
#include "platform/desktop_entries.h"
#include "platform/flatpak_instances.h"
#include "platform/process_table.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {

// A chain of parents longer than this is not a real one.
constexpr int kMaxAncestors = 64;

// The desktop's own shell and window managers: they never count as an app,
// even where their package also installs one.
bool isShell(const QByteArray& exe)
{
    static const QSet<QByteArray> shells{
        "gnome-shell", "gnome-session-binary", "plasmashell", "kwin_x11", "kwin_wayland", "ksmserver",
        "xfce4-panel", "xfdesktop", "xfwm4", "xfce4-session", "cinnamon", "cinnamon-session", "mutter",
        "budgie-panel", "budgie-wm", "lxqt-panel", "lxqt-session", "mate-panel", "mate-session", "marco",
        "Xwayland", "Xorg"};
    // Only the base name is compared: "/usr/bin/gnome-shell" matches "gnome-shell". With no slash,
    // lastIndexOf gives -1 and the whole name is used.
    return shells.contains(exe.mid(exe.lastIndexOf('/') + 1));
}

} // namespace

// The working state of one sample() call. byFile lets a scope row and an unscoped row with the
// same desktop file merge into one.
struct ProcessSampler::Sample {
    QList<Tally> apps;
    QHash<QString, qsizetype> byFile; // an app's .desktop file to its tally
    QHash<qint32, Reading> readings;
    QHash<qint32, qsizetype> appOfPid;
};

size_t qHash(const AppUsage& app, size_t seed)
{
    // Whether cpu is present is hashed apart from its value, so an absent reading and 0.0 hash
    // differently.
    return qHashMulti(seed, app.pid, app.name, app.desktopFile.value_or(QString()), app.memory,
                      app.cpu.has_value(), app.cpu.value_or(0.0), app.startTicks);
}

quint64 ProcessSampler::uptimeNanoseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The monotonic clock does not jump when the wall clock is set. For example, 2 s and 5 ns give
    // 2,000,000,005.
    return static_cast<quint64>(now.tv_sec) * 1'000'000'000ULL + static_cast<quint64>(now.tv_nsec);
}

ProcessSampler::ProcessSampler()
    : ProcessSampler(Sources{KernelMounts{}, static_cast<quint32>(::getuid()), static_cast<qint32>(::getpid()), {},
                             FlatpakInstances::folder(), {}})
{
}

ProcessSampler::ProcessSampler(Sources sources)
    : m_sources(std::move(sources))
{
    // Without an injected clock, the monotonic one is used.
    if (!m_sources.clock)
        m_sources.clock = uptimeNanoseconds;
    // This baseline makes the first elapsed time count from construction.
    m_lastTime = m_sources.clock();
    // At 100 ticks a second this gives 10,000,000 ns per tick.
    m_nanosecondsPerTick = 1e9 / static_cast<double>(ProcessTable::ticksPerSecond());
    if (m_sources.index) {
        // An injected index is built at once on this thread.
        m_index = m_sources.index();
    } else {
        // Reading the launcher's apps touches the disk: never on the caller's
        // thread. The slot outlives this sampler if the reading does.
        QThreadPool::globalInstance()->start([slot = m_indexSlot] {
            AppIndex index = AppIndex::current();
            QMutexLocker lock(&slot->mutex);
            slot->value = std::move(index);
        });
    }
}

const std::optional<DesktopApp>& ProcessSampler::entry(const QString& appId)
{
    // Absent results are cached too, so an id with no entry is looked up only once per sampler.
    auto found = m_entries.find(appId);
    if (found == m_entries.end())
        found = m_entries.insert(appId, DesktopEntries::find(appId));
    return *found;
}

const AppIndex* ProcessSampler::index()
{
    // The built index is moved out of the slot once. After that the mutex is never taken again.
    if (!m_index) {
        QMutexLocker lock(&m_indexSlot->mutex);
        if (m_indexSlot->value)
            m_index = std::move(m_indexSlot->value);
    }
    return m_index ? &*m_index : nullptr;
}

QList<qint32> ProcessSampler::allPids()
{
    return ProcessTable::allPids();
}

void ProcessSampler::count(Sample& sample, qsizetype app, qint32 pid, const ProcessTimes& times, qint64 memory) const
{
    // Memory adds up across an app's processes. The earliest start picks the pid shown, and the
    // lower pid breaks a tie: pids 500 and 300, both started at tick 100, show 300.
    Tally& tally = sample.apps[app];
    tally.usage.memory += memory;
    if (!tally.found || times.start < tally.usage.startTicks
        || (times.start == tally.usage.startTicks && pid < tally.usage.pid)) {
        tally.usage.pid = pid;
        tally.usage.startTicks = times.start;
    }
    tally.found = true;
    sample.readings.insert(pid, {times.start, times.cpu});
    sample.appOfPid.insert(pid, app);
}

void ProcessSampler::addUnscoped(Sample& sample, const AppIndex& index, const QSet<qint32>& scoped,
                                 bool spanish) const
{
    struct Process {
        qint32 parent = 0;
        ProcessTimes times;
        std::optional<qsizetype> app; // the index's app it runs
        bool shell = false;
    };
    const ProcessFolder processes(m_sources.roots);
    QHash<qint32, Process> mine;
    for (const qint32 pid : ProcessTable::allPids(m_sources.roots)) {
        // Only this user's processes that no scope has already counted are considered.
        if (scoped.contains(pid) || processes.owner(pid) != m_sources.uid)
            continue;
        const auto stat = processes.stat(pid);
        if (!stat)
            continue;
        Process p{stat->parent, stat->times, std::nullopt, false};
        if (const auto exe = processes.executable(pid)) {
            p.shell = isShell(*exe);
            if (!p.shell)
                p.app = index.ofExecutable(*exe);
        }
        mine.insert(pid, p);
    }
    // A Flatpak instance's pid is tied to its app by id, replacing any match by executable.
    if (!m_sources.flatpakInstances.isEmpty()) {
        for (const FlatpakInstances::Instance& instance : FlatpakInstances::list(m_sources.flatpakInstances)) {
            const auto app = index.byFlatpakId.constFind(instance.appId);
            const auto process = mine.find(instance.pid);
            if (app != index.byFlatpakId.cend() && process != mine.end())
                process->app = *app;
        }
    }

    // Each process goes with the nearest of itself and its parents that runs
    // an app; the shell's own processes and their children with none.
    QHash<qsizetype, qsizetype> tallyOfIndexed;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        std::optional<qsizetype> app;
        qint32 at = it.key();
        // The walk stops at a parent outside `mine`, such as another user's process, at a shell,
        // or after 64 steps, which ends a cycle.
        for (int depth = 0; depth < kMaxAncestors; ++depth) {
            const auto p = mine.constFind(at);
            if (p == mine.cend() || p->shell)
                break;
            if (p->app) {
                app = p->app;
                break;
            }
            at = p->parent;
        }
        if (!app)
            continue;
        const auto memory = processes.memory(it.key());
        if (!memory)
            continue;
        // This cache maps an index app to its row, so an app's later processes skip the lookup.
        qsizetype tally = tallyOfIndexed.value(*app, -1);
        if (tally < 0) {
            const AppIndex::App& indexed = index.apps[*app];
            // An app also running in a unit of its own shares its row.
            qsizetype row = sample.byFile.value(indexed.desktopFile, -1);
            if (row < 0) {
                row = sample.apps.size();
                Tally fresh;
                // The Spanish name is used only when there is one.
                fresh.usage.name = spanish && !indexed.nameEs.isEmpty() ? indexed.nameEs : indexed.name;
                fresh.usage.desktopFile = indexed.desktopFile;
                sample.apps << fresh;
                sample.byFile.insert(indexed.desktopFile, row);
            }
            tally = row;
            tallyOfIndexed.insert(*app, row);
        }
        count(sample, tally, it.key(), it->times, *memory);
    }
}

QList<AppUsage> ProcessSampler::sample()
{
    const KernelMounts& roots = m_sources.roots;
    const bool spanish = Text::isSpanish();

    Sample sample;
    QSet<qint32> scoped;
    const ProcessFolder processes(roots);
    // All of a scope's pids are marked scoped, even for skipped scopes, so the unscoped pass never
    // counts them again.
    for (const AppScope& scope : AppScopes::list(m_sources.uid, roots)) {
        for (const qint32 pid : scope.pids)
            scoped.insert(pid);
        if (scope.pids.contains(m_sources.selfPid))
            continue;
        const std::optional<DesktopApp>& entry = this->entry(scope.appId);
        if (!entry || !entry->shown)
            continue; // a background unit, not an app the launcher shows

        // Scopes with the same desktop file share one row.
        qsizetype index = sample.byFile.value(entry->path, -1);
        if (index < 0) {
            index = sample.apps.size();
            Tally tally;
            tally.usage.name = entry->displayName(spanish);
            tally.usage.desktopFile = entry->path;
            sample.apps << tally;
            sample.byFile.insert(entry->path, index);
        }
        for (const qint32 pid : scope.pids) {
            // A process may end between any two reads: skip it then.
            const auto times = processes.times(pid);
            if (!times)
                continue;
            const auto memory = processes.memory(pid);
            if (!memory)
                continue;
            count(sample, index, pid, *times, *memory);
        }
    }
    // The index is null until the background build is done.
    if (const AppIndex* known = index())
        addUnscoped(sample, *known, scoped, spanish);

    const quint64 now = m_sources.clock();
    // The clock is monotonic, so this subtraction does not wrap.
    const quint64 elapsed = now - m_lastTime;
    for (auto it = sample.readings.cbegin(); it != sample.readings.cend(); ++it) {
        const auto last = m_lastCpu.constFind(it.key());
        // A new process, a reused id or a counter that went back adds nothing.
        if (last == m_lastCpu.cend() || last->start != it->start || last->cpu > it->cpu || elapsed == 0)
            continue;
        AppUsage& usage = sample.apps[sample.appOfPid.value(it.key())].usage;
        // For example, 50 ticks at 10,000,000 ns each over 1,000,000,000 ns elapsed gives 50 %.
        // Shares of an app's processes add up and can pass 100 on several cores.
        const double share = static_cast<double>(it->cpu - last->cpu) * m_nanosecondsPerTick
            / static_cast<double>(elapsed) * 100.0;
        usage.cpu = usage.cpu.value_or(0.0) + share;
    }
    // Replacing the map drops processes that have ended. A process not counted this time has no
    // baseline next time.
    m_lastCpu = std::move(sample.readings);
    m_lastTime = now;

    // This app is never listed, however it was found.
    const auto self = sample.appOfPid.constFind(m_sources.selfPid);
    // -1 means this program was not found under any app.
    const qsizetype selfApp = self == sample.appOfPid.cend() ? -1 : *self;

    // Launch order stands in for the order the system lists its apps in.
    QList<AppUsage> result;
    for (qsizetype i = 0; i < sample.apps.size(); ++i) {
        // A row is not found when every pid of its scope vanished before it could be read.
        if (sample.apps[i].found && i != selfApp)
            result << sample.apps[i].usage;
    }
    // The first sort orders by launch, with pid breaking ties. The stable sort by memory below
    // keeps that order among apps with equal memory.
    std::stable_sort(result.begin(), result.end(), [](const AppUsage& a, const AppUsage& b) {
        return a.startTicks != b.startTicks ? a.startTicks < b.startTicks : a.pid < b.pid;
    });
    std::stable_sort(result.begin(), result.end(),
                     [](const AppUsage& a, const AppUsage& b) { return a.memory > b.memory; });
    return result;
}
