#include "platform/app_lookup.h"

#include "platform/desktop_entries.h"
#include "platform/override_slot.h"

#include <QtCore/QStandardPaths>

namespace {

OverrideSlot<AppLookup::Source>& sourceSlot()
{
    static OverrideSlot<AppLookup::Source> source;
    return source;
}

} // namespace

std::optional<QString> AppLookup::displayNameIn(const QStringList& folders, const QString& id, bool spanish)
{
    // The first folder that has the entry decides, as in the XDG lookup; a
    // hidden entry there means the app was removed for this user. Any type of
    // entry names its app: background agents and links have names too.
    const auto entry = DesktopEntries::load(folders, id);
    if (!entry || entry->hidden)
        return std::nullopt;
    if (spanish && !entry->nameEs.isEmpty())
        return entry->nameEs;
    if (!entry->name.isEmpty())
        return entry->name;
    return std::nullopt;
}

std::optional<QString> AppLookup::displayName(const QString& id, bool spanish)
{
    if (const Source source = sourceSlot().get())
        return source(id, spanish);
    return displayNameIn(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation), id, spanish);
}

void AppLookup::setSource(Source source)
{
    sourceSlot().exchange(std::move(source));
}
