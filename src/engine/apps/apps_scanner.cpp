#include "engine/apps/apps_scanner.h"

#include "engine/base/disk_usage.h"
#include "engine/base/property_list.h"
#include "engine/prefs/text.h"
#include "engine/base/system_tool.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"
#include "platform/last_used.h"
#include "platform/running_apps.h"
#include "platform/small_file.h"
#include "platform/machine_root.h"
#include "platform/trash.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {

constexpr qint64 kUnusedSeconds = 7'776'000; // 90 days
// Real information lists are a few kilobytes; a bigger one is not read.
constexpr qint64 kMaxInfoBytes = 4 * 1024 * 1024;
constexpr int kMinNameLength = 3;
constexpr double kBootoutTimeout = 5.0;

const QString& applePrefix()
{
    static const QString prefix = QStringLiteral("com.apple.");
    return prefix;
}

bool isAppName(const QString& name)
{
    return name.size() > 4 && name.endsWith(QLatin1String(".app"));
}

// The names in a folder, sorted so results don't depend on the file system's
// order; none when it can't be read.
QStringList names(const QString& folder)
{
    QStringList found;
    if (const auto entries = FileOps::list(folder))
        for (const FileOps::DirEntry& e : *entries)
            found << e.name;
    found.sort();
    return found;
}

// The bundle's information list (a full bundle's, else a flat one's); empty
// when there is none or it is not a dictionary.
QVariantMap infoDictionary(const QString& bundle)
{
    for (const QString& relative : {QStringLiteral("/Contents/Info.plist"), QStringLiteral("/Info.plist")}) {
        const auto bytes = SmallFile::read(bundle + relative, kMaxInfoBytes);
        if (!bytes)
            continue;
        const auto root = PropertyList::parse(*bytes);
        if (root && root->typeId() == QMetaType::QVariantMap)
            return root->toMap();
        return {};
    }
    return {};
}

// The non-empty string under key, when the value is a string at all.
std::optional<QString> string(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

int characters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool sameApp(const InstalledApp& a, const InstalledApp& b)
{
    return QDir::cleanPath(a.url) == QDir::cleanPath(b.url);
}

QString parentPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

struct Candidate {
    QString folder;
    QString item;
    bool personal = false;
};

} // namespace

const QSet<QString>& AppsScanner::reservedNames()
{
    static const QSet<QString> names{
        QStringLiteral("library"), QStringLiteral("application support"), QStringLiteral("caches"),
        QStringLiteral("logs"), QStringLiteral("preferences"), QStringLiteral("containers"),
        QStringLiteral("group containers"), QStringLiteral("apple"), QStringLiteral("google"),
        QStringLiteral("microsoft"), QStringLiteral("adobe"), QStringLiteral("mozilla"),
        QStringLiteral("mail"), QStringLiteral("photos"), QStringLiteral("music"),
        QStringLiteral("safari"), QStringLiteral("messages"), QStringLiteral("notes"),
        QStringLiteral("desktop"), QStringLiteral("documents"), QStringLiteral("downloads"),
        QStringLiteral("system"), QStringLiteral("users"), QStringLiteral("shared"),
        QStringLiteral("icloud"), QStringLiteral("cloudkit"),
    };
    return names;
}

QString AppsScanner::home()
{
    return HomeLayout::home();
}

QList<InstalledApp> AppsScanner::installed()
{
    QStringList bundles;
    for (const QString& root : {MachineRoot::resolve(QStringLiteral("/Applications")),
                                HomeLayout::resolve(QStringLiteral("Applications"))}) {
        const auto entries = FileOps::list(root);
        if (!entries)
            continue;
        QList<FileOps::DirEntry> sorted = *entries;
        std::sort(sorted.begin(), sorted.end(),
                  [](const FileOps::DirEntry& a, const FileOps::DirEntry& b) { return a.name < b.name; });
        for (const FileOps::DirEntry& entry : sorted) {
            const QString path = root + QLatin1Char('/') + entry.name;
            if (isAppName(entry.name)) {
                bundles << path;
            } else if (entry.isDirectory) {
                for (const QString& name : names(path))
                    if (isAppName(name))
                        bundles << path + QLatin1Char('/') + name;
            }
        }
    }
    QList<InstalledApp> apps;
    for (const QString& bundle : bundles)
        if (auto app = read(bundle))
            apps << std::move(*app);
    std::stable_sort(apps.begin(), apps.end(),
                     [](const InstalledApp& a, const InstalledApp& b) { return a.bytes > b.bytes; });
    return apps;
}

std::optional<InstalledApp> AppsScanner::read(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    const QVariantMap info = infoDictionary(path);
    const auto id = string(info, QStringLiteral("CFBundleIdentifier"));
    if (!id)
        return std::nullopt;
    InstalledApp app;
    app.url = path;
    app.name = string(info, QStringLiteral("CFBundleDisplayName"))
                   .value_or(string(info, QStringLiteral("CFBundleName"))
                                 .value_or(QFileInfo(path).completeBaseName()));
    app.bundleID = *id;
    app.version = string(info, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    app.bytes = DiskUsage::size(path);
    app.lastUsed = LastUsed::of(path);
    app.isApple = id->startsWith(applePrefix());
    return app;
}

bool AppsScanner::isRunning(const InstalledApp& app)
{
    return RunningApps::ids().contains(app.bundleID);
}

QList<InstalledApp> AppsScanner::unused(const QList<InstalledApp>& apps, const QDateTime& now)
{
    const QDateTime limit = now.addSecs(-kUnusedSeconds);
    QList<InstalledApp> result;
    for (const InstalledApp& app : apps)
        if (!app.isApple && app.lastUsed && *app.lastUsed < limit)
            result << app;
    return result;
}

bool AppsScanner::isBundleIdentifier(const QString& id)
{
    // Two or more dot-separated parts of ASCII letters, digits, "-" and "_",
    // the first without "_".
    const QStringList parts = id.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            return false;
        for (const QChar c : parts[i]) {
            const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                || c == u'-' || (c == u'_' && i > 0);
            if (!allowed)
                return false;
        }
    }
    return true;
}

bool AppsScanner::isPlainComponent(const QString& s)
{
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        return false;
    if (s.contains(QLatin1Char('/')) || s.contains(QLatin1Char(':')) || s.contains(QChar(u'\0')))
        return false;
    return s.trimmed() == s;
}

QList<AppsScanner::Leftover> AppsScanner::leftovers(const InstalledApp& app,
                                                    const QList<InstalledApp>& installed,
                                                    const QString& home)
{
    const QString& id = app.bundleID;
    if (app.isApple || !isBundleIdentifier(id) || !isPlainComponent(id))
        return {};
    const auto other = [&](const std::function<bool(const InstalledApp&)>& same) {
        return std::any_of(installed.begin(), installed.end(),
                           [&](const InstalledApp& o) { return !sameApp(o, app) && same(o); });
    };
    if (other([&](const InstalledApp& o) { return o.bundleID.compare(id, Qt::CaseInsensitive) == 0; }))
        return {};
    const QString& name = app.name;
    const bool nameUsable = isPlainComponent(name) && characters(name) >= kMinNameLength
        && !reservedNames().contains(name.toLower())
        && !other([&](const InstalledApp& o) { return o.name.compare(name, Qt::CaseInsensitive) == 0; });

    const QString support = QStringLiteral("Application Support");
    QList<Candidate> candidates{
        {support, id, true},
        {QStringLiteral("Caches"), id},
        {QStringLiteral("Preferences"), id + QLatin1String(".plist")},
        {QStringLiteral("Saved Application State"), id + QLatin1String(".savedState")},
        {QStringLiteral("Containers"), id, true},
        {QStringLiteral("HTTPStorages"), id},
        {QStringLiteral("HTTPStorages"), id + QLatin1String(".binarycookies")},
        {QStringLiteral("WebKit"), id},
        {QStringLiteral("Cookies"), id + QLatin1String(".binarycookies")},
    };
    if (nameUsable) {
        candidates << Candidate{support, name, true};
        candidates << Candidate{QStringLiteral("Logs"), name};
    }
    const QString agents = QStringLiteral("LaunchAgents");
    const QString library = home + QLatin1String("/Library/");
    for (const QString& entry : names(library + agents)) {
        const bool exact = entry == id + QLatin1String(".plist");
        const bool below = entry.startsWith(id + QLatin1Char('.')) && entry.endsWith(QLatin1String(".plist"));
        if (exact || below)
            candidates << Candidate{agents, entry};
    }

    QList<Leftover> kept;
    QSet<QString> seen;
    for (const Candidate& c : candidates) {
        const QString folder = QDir::cleanPath(library + c.folder);
        const QString item = QDir::cleanPath(folder + QLatin1Char('/') + c.item);
        // The item must be a direct child of its folder, whatever the name held.
        if (parentPath(item) != folder || item == folder || !item.startsWith(folder + QLatin1Char('/')))
            continue;
        if (!QFileInfo::exists(item) || seen.contains(item))
            continue;
        seen.insert(item);
        kept << Leftover{.url = item, .personalData = c.personal};
    }
    return kept;
}

QStringList AppsScanner::systemComponents(const InstalledApp& app)
{
    const QString& id = app.bundleID;
    if (!isBundleIdentifier(id) || app.isApple)
        return {};
    QStringList found;
    for (const QString& absolute : {QStringLiteral("/Library/LaunchDaemons"), QStringLiteral("/Library/LaunchAgents"),
                                    QStringLiteral("/Library/PrivilegedHelperTools")}) {
        const QString folder = MachineRoot::resolve(absolute);
        for (const QString& entry : names(folder))
            if (entry == id || entry == id + QLatin1String(".plist") || entry.startsWith(id + QLatin1Char('.')))
                found << folder + QLatin1Char('/') + entry;
    }
    return found;
}

AppsScanner::Uninstalled AppsScanner::uninstall(const InstalledApp& app, const QStringList& leftovers)
{
    // Each item once, and never the app a second time. An item inside the
    // app or inside another leftover goes to the Trash with it: asked again it
    // would read as refused, and its bytes would count twice.
    const auto inside = [](const QString& clean, const QString& folder) {
        const QString outer = QDir::cleanPath(folder);
        return clean == outer || clean.startsWith(outer == QLatin1String("/") ? outer : outer + QLatin1Char('/'));
    };
    QStringList items;
    QSet<QString> seen{QDir::cleanPath(app.url)};
    for (const QString& path : leftovers) {
        const QString clean = QDir::cleanPath(path);
        if (path.isEmpty() || seen.contains(clean) || inside(clean, app.url))
            continue;
        // A link goes to the Trash as the link: what lies below it stays.
        const bool carried = std::any_of(leftovers.cbegin(), leftovers.cend(), [&](const QString& other) {
            return !other.isEmpty() && QDir::cleanPath(other) != clean && inside(clean, other)
                && !FileOps::isSymlink(QDir::cleanPath(other)).value_or(false);
        });
        seen.insert(clean);
        if (!carried)
            items << path;
    }

    // Measured before anything moves; a link counts nothing.
    QList<qint64> sizes;
    for (const QString& path : items)
        sizes << DiskUsage::size(path);

    const auto refused = [](const QString& path, const QString& reason) {
        const QString name = Text::quoted(QFileInfo(path).fileName());
        const QString why = reason.isEmpty() ? Text::pick("no Trash folder was found", "no se encontró la Papelera")
                                             : reason;
        return Text::pick(QStringLiteral("%1 could not be moved to the Trash: %2"),
                          QStringLiteral("No se pudo mover %1 a la Papelera: %2"))
            .arg(name, why);
    };

    Uninstalled result;
    const qint64 appBytes = DiskUsage::size(app.url);
    if (const Trash::Result moved = Trash::move(app.url); !moved.moved) {
        result.error = refused(app.url, moved.reason);
        return result;
    }
    result.appTrashed = true;
    result.bytes = appBytes;

    const QString domain = QStringLiteral("gui/") + QString::number(::getuid());
    for (const QString& path : items)
        if (QFileInfo(parentPath(path)).fileName() == QLatin1String("LaunchAgents"))
            (void)SystemTool::run(QStringLiteral("/bin/launchctl"), {QStringLiteral("bootout"), domain, path},
                                   kBootoutTimeout);

    for (qsizetype i = 0; i < items.size(); ++i) {
        const Trash::Result moved = Trash::move(items[i]);
        if (moved.moved)
            result.bytes += sizes[i];
        else if (!result.error)
            result.error = refused(items[i], moved.reason);
    }
    return result;
}
