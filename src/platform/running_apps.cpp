/*
 * Answers whether the current user's apps run by combining several signs: app scope units listed
 * through AppScopes, Flatpak instances, Snap units and the program paths of the user's processes.
 * Two override slots redirect it for tests: a source that replaces ids(), and a machine
 * (KernelMounts) that replaces where processes and cgroups are read. machine() decides whether
 * process and Snap reads happen at all: with a test source set and no machine, only the source's
 * ids count.
 */
#include "platform/running_apps.h"

#include "platform/app_scopes.h"
#include "platform/flatpak_instances.h"
#include "platform/process_table.h"

#include <unistd.h>

namespace {

OverrideSlot<RunningApps::Source>& sourceSlot()
{
    static OverrideSlot<RunningApps::Source> source;
    return source;
}

QSet<QString> idsOf(const QList<AppScope>& scopes)
{
    QSet<QString> ids;
    for (const AppScope& scope : scopes)
        ids.insert(scope.appId);
    return ids;
}

// The machine to read, or absent while only a test's ids may be read.
std::optional<KernelMounts> machine()
{
    // A machine in the slot wins even when a test source is also set, so a test can supply both
    // ids and a fake process tree.
    if (const std::optional<KernelMounts> set = RunningApps::machineSlot().get())
        return set;
    // Absent here keeps anyRuns and runs from reading this machine's processes while the ids come
    // from a test.
    if (sourceSlot().get())
        return std::nullopt;
    return KernelMounts{};
}

quint32 currentUser()
{
    return static_cast<quint32>(::getuid());
}

// Whether a process of the current user runs a program that `wanted` says
// yes to (given the program's absolute path).
template <typename Wanted>
bool anyProcessRuns(const KernelMounts& roots, const Wanted& wanted)
{
    const ProcessFolder processes(roots);
    const quint32 uid = currentUser();
    for (const qint32 pid : ProcessTable::allPids(roots)) {
        // An absent owner compares unequal to uid, so a process that ended or whose folder can't
        // be read is skipped.
        if (processes.owner(pid) != uid)
            continue;
        // Stops at the first match, in the ascending order of allPids.
        if (const auto exe = processes.executable(pid); exe && wanted(*exe))
            return true;
    }
    return false;
}

} // namespace

OverrideSlot<std::optional<KernelMounts>>& RunningApps::machineSlot()
{
    static OverrideSlot<std::optional<KernelMounts>> slot;
    return slot;
}

std::optional<QString> RunningApps::idFromUnit(const QString& unit)
{
    return AppScopes::appIdOfUnit(unit);
}

QSet<QString> RunningApps::idsBelow(const QString& cgroupRoot)
{
    return idsOf(AppScopes::listBelow(cgroupRoot));
}

QSet<QString> RunningApps::ids()
{
    if (const Source source = sourceSlot().get())
        return source();
    // An unset machine slot reads the machine's own mounts.
    return idsOf(AppScopes::list(currentUser(), machineSlot().get().value_or(KernelMounts{})));
}

bool RunningApps::anyRuns(const QSet<QByteArray>& programs)
{
    const std::optional<KernelMounts> roots = machine();
    return roots && anyProcessRuns(*roots, [&](const QByteArray& exe) { return programs.contains(exe); });
}

bool RunningApps::runs(const AppSigns& app)
{
    // Checked first, and with a test source and no machine the only sign that counts.
    if (ids().intersects(app.ids))
        return true;
    const std::optional<KernelMounts> roots = machine();
    if (!roots)
        return false;
    if (!app.ids.isEmpty()) {
        const QList<FlatpakInstances::Instance> instances = FlatpakInstances::list(FlatpakInstances::folder());
        for (const FlatpakInstances::Instance& instance : instances)
            if (app.ids.contains(instance.appId))
                return true;
    }
    if (!app.snaps.isEmpty() && AppScopes::snaps(currentUser(), *roots).intersects(app.snaps))
        return true;
    return !app.programs.isEmpty() && anyProcessRuns(*roots, [&](const QByteArray& exe) {
        // Only the file name after the last slash is compared: "/opt/tg/telegram-desktop" gives
        // "telegram-desktop"; a path without a slash gives lastIndexOf -1, so mid(0) keeps it
        // whole.
        return app.programs.contains(exe.mid(exe.lastIndexOf('/') + 1));
    });
}

void RunningApps::setSource(Source source)
{
    // An empty function is false in ids(), which then falls back to AppScopes.
    sourceSlot().exchange(std::move(source));
}
