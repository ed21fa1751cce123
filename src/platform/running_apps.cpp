#include "platform/running_apps.h"

#include "platform/app_scopes.h"
#include "platform/override_slot.h"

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

void RunningApps::setSource(Source source)
{
    sourceSlot().exchange(std::move(source));
}
