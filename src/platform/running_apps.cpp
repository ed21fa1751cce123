#include "platform/running_apps.h"

#include "platform/app_scopes.h"
#include "platform/override_slot.h"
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

} // namespace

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
    return idsOf(AppScopes::list());
}

bool RunningApps::anyRuns(const QSet<QByteArray>& programs)
{
    if (sourceSlot().get())
        return false;
    const ProcessFolder processes;
    const auto uid = static_cast<quint32>(::getuid());
    for (const qint32 pid : ProcessTable::allPids()) {
        if (processes.owner(pid) != uid)
            continue;
        if (const auto exe = processes.executable(pid); exe && programs.contains(*exe))
            return true;
    }
    return false;
}

void RunningApps::setSource(Source source)
{
    sourceSlot().exchange(std::move(source));
}
