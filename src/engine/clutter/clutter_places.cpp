/*
 * Supplies the fixed names and paths that the personal-files walk consults. The roots come from
 * HomeLayout on each call. The name tables are function statics built once. Managed libraries are
 * resolved against the current home folder each time.
 */
#include "engine/clutter/clutter_places.h"

#include "platform/home_layout.h"

#include <QtCore/QDir>

QStringList ClutterScanner::roots()
{
    return HomeLayout::personalFolders();
}

const QSet<QString>& ClutterScanner::toolFolders()
{
    // Matched exactly against entry names, so each spelling, such as Cache, cache and Caches,
    // needs its own entry.
    static const QSet<QString> names{
        QStringLiteral("node_modules"), QStringLiteral(".git"), QStringLiteral("build"),
        QStringLiteral(".build"), QStringLiteral(".dart_tool"), QStringLiteral("Pods"),
        QStringLiteral("DerivedData"), QStringLiteral(".gradle"), QStringLiteral(".next"),
        QStringLiteral("dist"), QStringLiteral("vendor"), QStringLiteral(".venv"),
        QStringLiteral("venv"), QStringLiteral("__pycache__"), QStringLiteral(".cache"),
        QStringLiteral("target"), QStringLiteral(".idea"), QStringLiteral(".turbo"),
        QStringLiteral("Carthage"), QStringLiteral("Cache"), QStringLiteral("Caches"),
        QStringLiteral("cache"), QStringLiteral("caches"), QStringLiteral("CacheClip"),
        QStringLiteral("User Data"), QStringLiteral("Thumbnails"), QStringLiteral("thumbnails"),
    };
    return names;
}

QSet<QString> ClutterScanner::managedLibraries()
{
    static const QStringList relative{
        QStringLiteral("Music/Music"), QStringLiteral("Music/iTunes"), QStringLiteral("Movies/TV"),
        QStringLiteral("Music/Logic"), QStringLiteral("Music/GarageBand"), QStringLiteral("Movies/CapCut"),
        QStringLiteral("Movies/Final Cut Backups"), QStringLiteral("Movies/Motion Templates"),
        QStringLiteral("Movies/Motion Templates.localized"), QStringLiteral("Movies/DaVinci Resolve"),
        QStringLiteral("Movies/Adobe"), QStringLiteral("Documents/Adobe"),
        QStringLiteral("Movies/iMovie Theater.theater"),
    };
    QSet<QString> paths;
    // Kept as cleaned absolute paths, so the scanner can compare them byte for byte with the
    // walker's entry paths; rebuilt on each call, so a changed home folder is followed.
    for (const QString& r : relative)
        paths.insert(QDir::cleanPath(HomeLayout::resolve(r)));
    return paths;
}

const QStringList& ClutterScanner::projectMarkers()
{
    // .git is also a tool folder; the scanner tests markers before it skips hidden entries, so a
    // .git folder still marks its parent as a project.
    static const QStringList markers{
        QStringLiteral(".git"), QStringLiteral("package.json"), QStringLiteral("pubspec.yaml"),
        QStringLiteral("Package.swift"), QStringLiteral("Podfile"), QStringLiteral("build.gradle"),
        QStringLiteral("settings.gradle"), QStringLiteral("Cargo.toml"), QStringLiteral("go.mod"),
        QStringLiteral("pyproject.toml"), QStringLiteral("composer.json"), QStringLiteral("Gemfile"),
    };
    return markers;
}
