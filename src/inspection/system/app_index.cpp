/*
 * Builds the lookup from listed apps in two passes. First, each app with a desktop entry, or any
 * AppImage, gets a row. Flatpaks are reached only by their id, while other apps claim their own
 * programs and package apps remember their package. Second, every file of a remembered package is
 * claimed for its app. A claim never replaces an earlier one, so the first app to claim a path
 * keeps it.
 */
#include "inspection/system/app_index.h"

#include "engine/apps/launcher_apps.h"
#include "platform/desktop_entries.h"

std::optional<qsizetype> AppIndex::ofExecutable(const QByteArray& path) const
{
    const auto found = byExecutable.constFind(path);
    // The lookup is an exact match on the bytes as claimed. The caller must pass one of the
    // spellings that build stored.
    return found == byExecutable.cend() ? std::nullopt : std::optional(*found);
}

AppIndex AppIndex::build(const QList<InstalledApp>& installed, const PackageRecords::EntryOwners& owners)
{
    AppIndex index;
    QHash<QString, qsizetype> byPackage;
    // Every spelling of the path is claimed, each only if no app holds it yet.
    const auto claim = [&](const QByteArray& path, qsizetype app) {
        for (const QByteArray& spelling : PackageRecords::spellings(path))
            if (!index.byExecutable.contains(spelling))
                index.byExecutable.insert(spelling, app);
    };
    for (const InstalledApp& app : installed) {
        // An app with no entry is kept only when it is an AppImage.
        if (app.entry.isEmpty() && app.origin != InstalledApp::Origin::appImage)
            continue;
        std::optional<DesktopEntry> entry;
        if (!app.entry.isEmpty())
            entry = DesktopEntries::read(app.entry);
        // The listed name is the fallback. The entry's own name replaces it when that name is not
        // empty.
        App indexed{app.name, entry ? entry->nameEs : QString(), app.entry};
        if (entry && !entry->name.isEmpty())
            indexed.name = entry->name;
        const qsizetype at = index.apps.size();
        index.apps << indexed;
        using Origin = InstalledApp::Origin;
        if (app.origin == Origin::userFlatpak || app.origin == Origin::systemFlatpak) {
            if (!index.byFlatpakId.contains(app.bundleID))
                index.byFlatpakId.insert(app.bundleID, at);
            continue; // the flatpak tool is every Flatpak's program
        }
        for (const QByteArray& program : LauncherApps::ownPrograms(app, owners))
            claim(program, at);
        if (app.origin == Origin::package && !byPackage.contains(app.package))
            byPackage.insert(app.package, at);
    }
    // Package files come after every app's own program, so a program named
    // by an entry keeps its app.
    for (auto it = owners.files.cbegin(); it != owners.files.cend(); ++it) {
        // The key's part before ":" is the package name, so "chromium:amd64" finds the app of
        // "chromium".
        const auto app = byPackage.constFind(it.key().section(QLatin1Char(':'), 0, 0));
        if (app == byPackage.cend())
            continue;
        for (const QByteArray& path : *it)
            claim(path, *app);
    }
    return index;
}

AppIndex AppIndex::current()
{
    const LauncherApps::Places places = LauncherApps::Places::current();
    return build(LauncherApps::list(places, false), PackageRecords::entryOwners(places.dpkgInfo));
}
