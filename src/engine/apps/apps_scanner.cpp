#include "engine/apps/apps_scanner.h"

#include "engine/apps/app_removal.h"
#include "engine/apps/package_index.h"
#include "engine/apps/package_records.h"
#include "engine/apps/launcher_apps.h"
#include "engine/base/disk_usage.h"
#include "engine/base/property_list.h"
#include "engine/prefs/text.h"
#include "platform/file_ops.h"
#include "platform/flatpak_instances.h"
#include "platform/home_layout.h"
#include "platform/last_used.h"
#include "platform/running_apps.h"
#include "platform/small_file.h"
#include "platform/machine_root.h"
#include "platform/trash.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <functional>

namespace {

constexpr qint64 kUnusedSeconds = 7'776'000; // 90 days
// Real information lists are a few kilobytes; a bigger one is not read.
constexpr qint64 kMaxInfoBytes = 4 * 1024 * 1024;
constexpr int kMinNameLength = 3;
// A unit or an autostart entry is a few kilobytes.
constexpr qint64 kMaxComponentBytes = 256 * 1024;

const QString& applePrefix()
{
    static const QString prefix = QStringLiteral("com.apple.");
    return prefix;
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

// The user's XDG config, data and cache folders below a home folder.
struct XdgFolders {
    QString config;
    QString data;
    QString cache;

    static XdgFolders of(const QString& home)
    {
        // The folders the environment names are the current user's; another
        // home keeps the standard places below it.
        const bool current = QDir::cleanPath(home) == HomeLayout::home();
        const auto place = [&](const char* variable, const char* fallback) {
            const QString named = qEnvironmentVariable(variable);
            return current && QDir::isAbsolutePath(named) ? QDir::cleanPath(named)
                                                          : QDir::cleanPath(home + QLatin1String(fallback));
        };
        return {place("XDG_CONFIG_HOME", "/.config"), place("XDG_DATA_HOME", "/.local/share"),
                place("XDG_CACHE_HOME", "/.cache")};
    }
};

// What an AppImage's desktop integration wrote in the data folder: its
// launcher entry, and the icons named after the entry's Icon= unless another
// app names the same icon.
QList<Candidate> integration(const InstalledApp& app, const QString& data, bool iconShared)
{
    QList<Candidate> out;
    const QString applications = data + QStringLiteral("/applications");
    if (!app.entry.isEmpty() && parentPath(QDir::cleanPath(app.entry)) == applications)
        out << Candidate{applications, QFileInfo(app.entry).fileName()};
    if (iconShared || app.icon.isEmpty())
        return out;
    const QString icons = data + QStringLiteral("/icons");
    const QString pixmaps = data + QStringLiteral("/pixmaps");
    if (QDir::isAbsolutePath(app.icon)) {
        const QString clean = QDir::cleanPath(app.icon);
        const QString parent = parentPath(clean);
        if (parent == icons || parent == pixmaps || parent.startsWith(icons + QLatin1Char('/')))
            out << Candidate{parent, QFileInfo(clean).fileName()};
        return out;
    }
    if (!AppsScanner::isPlainComponent(app.icon))
        return out;
    QStringList folders{icons, pixmaps};
    const QString hicolor = icons + QStringLiteral("/hicolor");
    for (const QString& size : names(hicolor))
        folders << hicolor + QLatin1Char('/') + size + QStringLiteral("/apps");
    for (const QString& folder : folders)
        for (const char* extension : {".png", ".svg", ".svgz", ".xpm"})
            out << Candidate{folder, app.icon + QLatin1String(extension)};
    return out;
}

// The machine-wide folders of an app's support items, and whether their
// entries start a program (units, autostart entries, D-Bus services) or only
// describe permissions (polkit actions, D-Bus policies).
const QList<std::pair<QString, bool>>& componentFolders()
{
    static const QList<std::pair<QString, bool>> folders{
        {QStringLiteral("/etc/systemd/system"), true},
        {QStringLiteral("/etc/systemd/user"), true},
        {QStringLiteral("/etc/xdg/autostart"), true},
        {QStringLiteral("/usr/share/polkit-1/actions"), false},
        {QStringLiteral("/etc/dbus-1/system.d"), false},
        {QStringLiteral("/usr/share/dbus-1/system-services"), true},
    };
    return folders;
}

// A name that may stand for the app among the system's files: one plain
// component of letters, digits, ".", "-" and "_", at least three
// characters long, that names no folder of the desktop's own.
bool isComponentId(const QString& id)
{
    if (!AppsScanner::isPlainComponent(id) || id.size() < kMinNameLength || id.endsWith(QLatin1Char('.'))
        || AppsScanner::reservedNames().contains(id.toLower()))
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'-' || c == u'_';
    });
}

// What the system's files of an app are named after: its desktop-entry or
// Flatpak id and, for an AppImage, its file's name without the extension
// and without the version and architecture that usually follow its name
// ("Tuner-2.1.0-x86_64.AppImage": Tuner-2.1.0-x86_64, Tuner and tuner).
QStringList componentIds(const InstalledApp& app)
{
    QStringList ids{app.bundleID};
    if (app.origin == InstalledApp::Origin::appImage) {
        QString name = QFileInfo(app.url).fileName();
        if (name.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive))
            name.chop(9);
        ids << name;
        static const QRegularExpression version(QStringLiteral("[-_ .]v?[0-9].*$"));
        const QString bare = QString(name).remove(version);
        ids << bare << bare.toLower();
    }
    QStringList out;
    for (const QString& id : std::as_const(ids))
        if (isComponentId(id) && !out.contains(id))
            out << id;
    return out;
}

// The files and folders that are the app's own, as clean absolute paths:
// an AppImage or bundle itself; the program of an app of the user's or the
// system's that no package owns, with the folder it lives in when that is
// the app's alone (a folder of its own in the home folder or in /opt, a
// "bin" folder standing for the folder above it).
QStringList ownFiles(const InstalledApp& app)
{
    using Origin = InstalledApp::Origin;
    if (app.origin == Origin::appImage || app.origin == Origin::bundle)
        return {QDir::cleanPath(app.url)};
    if (app.origin != Origin::local && app.origin != Origin::system)
        return {};
    const PackageRecords::EntryOwners owners =
        PackageRecords::entryOwners(LauncherApps::Places::current().dpkgInfo);
    QStringList out;
    for (const QByteArray& program : LauncherApps::ownPrograms(app, owners))
        out << QDir::cleanPath(QFile::decodeName(program));
    if (out.isEmpty())
        return out;
    QString folder = parentPath(out.first());
    if (QFileInfo(folder).fileName() == QLatin1String("bin"))
        folder = parentPath(folder);
    static const QSet<QString> shared{QStringLiteral(".local"), QStringLiteral("Applications"),
                                      QStringLiteral("Desktop"), QStringLiteral("Downloads"),
                                      QStringLiteral("Documents"), QStringLiteral("opt"), QStringLiteral("usr"),
                                      QStringLiteral("local"), QStringLiteral("bin"), QStringLiteral("sbin")};
    const QString home = HomeLayout::home();
    const bool alone = !shared.contains(QFileInfo(folder).fileName())
        && (folder.startsWith(home + QLatin1Char('/')) || folder.startsWith(QLatin1String("/opt/")));
    if (alone)
        out << folder;
    return out;
}

bool insideAnyOf(const QString& path, const QStringList& own)
{
    const QString clean = QDir::cleanPath(path);
    return std::any_of(own.cbegin(), own.cend(),
                       [&](const QString& o) { return clean == o || clean.startsWith(o + QLatin1Char('/')); });
}

// Whether a unit, autostart entry or D-Bus service starts a program among
// the app's own files (ExecStart= or Exec=), or is a link to one of them.
// Nothing is followed: a link's own target is read, and only a plain file's
// text.
bool startsOwnFile(const QString& path, const QStringList& own)
{
    if (own.isEmpty())
        return false;
    if (FileOps::isSymlink(path).value_or(false))
        return insideAnyOf(QFile::symLinkTarget(path), own);
    const auto text = FileOps::readFile(path, kMaxComponentBytes);
    if (!text)
        return false;
    for (const QByteArray& raw : text->split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        const QByteArray key = line.left(std::max<qsizetype>(equals, 0)).trimmed();
        if (key != "ExecStart" && key != "Exec")
            continue;
        // A unit's command may carry its prefixes ("-/opt/x", "+/opt/x").
        QString command = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        while (!command.isEmpty() && QStringLiteral("-@:+!").contains(command.front()))
            command.remove(0, 1);
        const auto program = LauncherApps::program(command);
        if (program && QDir::isAbsolutePath(*program) && insideAnyOf(*program, own))
            return true;
    }
    return false;
}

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
        // The folders the desktop itself keeps in the XDG config, data and
        // cache folders: never one app's own.
        QStringLiteral("applications"), QStringLiteral("autostart"), QStringLiteral("icons"),
        QStringLiteral("pixmaps"), QStringLiteral("mime"), QStringLiteral("fonts"), QStringLiteral("themes"),
        QStringLiteral("trash"), QStringLiteral("flatpak"), QStringLiteral("menus"),
        QStringLiteral("desktop-directories"), QStringLiteral("systemd"), QStringLiteral("dconf"),
        QStringLiteral("gtk-2.0"), QStringLiteral("gtk-3.0"), QStringLiteral("gtk-4.0"),
        QStringLiteral("fontconfig"), QStringLiteral("pulse"), QStringLiteral("keyrings"),
        QStringLiteral("thumbnails"), QStringLiteral("environment.d"), QStringLiteral("user-dirs.dirs"),
        QStringLiteral("mimeapps.list"), QStringLiteral("recently-used.xbel"), QStringLiteral("gnome-shell"),
        QStringLiteral("kde"), QStringLiteral("xdg"), QStringLiteral("app"), QStringLiteral("var"),
    };
    return names;
}

QString AppsScanner::home()
{
    return HomeLayout::home();
}

QList<InstalledApp> AppsScanner::installed()
{
    QList<InstalledApp> apps = LauncherApps::list(LauncherApps::Places::current());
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
    if (RunningApps::ids().contains(app.bundleID))
        return true;
    // Outside app units: a Flatpak instance of it, or a process of the
    // user's that runs its program, its AppImage or a file of its package.
    using Origin = InstalledApp::Origin;
    if (app.origin == Origin::userFlatpak || app.origin == Origin::systemFlatpak) {
        const auto instances = FlatpakInstances::list(FlatpakInstances::folder());
        return std::any_of(instances.cbegin(), instances.cend(),
                           [&](const FlatpakInstances::Instance& i) { return i.appId == app.bundleID; });
    }
    const PackageRecords::EntryOwners owners = PackageRecords::entryOwners(LauncherApps::Places::current().dpkgInfo);
    QSet<QByteArray> programs;
    for (const QByteArray& program : LauncherApps::ownPrograms(app, owners))
        programs.insert(program);
    if (app.origin == Origin::appImage)
        programs.insert(QFile::encodeName(app.url));
    if (app.origin == Origin::package && !app.package.isEmpty()) {
        for (auto it = owners.files.cbegin(); it != owners.files.cend(); ++it)
            if (it.key().section(QLatin1Char(':'), 0, 0) == app.package)
                for (const QByteArray& path : *it)
                    programs.insert(path.startsWith("/bin/") ? "/usr" + path : path);
    }
    return !programs.isEmpty() && RunningApps::anyRuns(programs);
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
    if (app.isApple)
        return {};
    const auto other = [&](const std::function<bool(const InstalledApp&)>& same) {
        return std::any_of(installed.begin(), installed.end(),
                           [&](const InstalledApp& o) { return !sameApp(o, app) && same(o); });
    };
    if (other([&](const InstalledApp& o) { return o.bundleID.compare(id, Qt::CaseInsensitive) == 0; }))
        return {};
    // Desktop ids share their folders with the desktop's own: one that names
    // such a folder is never taken as the app's.
    const bool idUsable = isBundleIdentifier(id) && isPlainComponent(id) && !reservedNames().contains(id.toLower());
    const QString& name = app.name;
    // A distinctive name stands on its own: launcher ids are often one plain
    // word, which the identifier rule above leaves out.
    const bool nameUsable = isPlainComponent(name) && characters(name) >= kMinNameLength
        && !reservedNames().contains(name.toLower())
        && !other([&](const InstalledApp& o) { return o.name.compare(name, Qt::CaseInsensitive) == 0; });

    const XdgFolders xdg = XdgFolders::of(home);
    QList<Candidate> candidates;
    if (idUsable) {
        candidates << Candidate{xdg.data, id, true} << Candidate{xdg.cache, id} << Candidate{xdg.config, id};
        if (app.origin == InstalledApp::Origin::userFlatpak)
            candidates << Candidate{home + QStringLiteral("/.var/app"), id, true};
    }
    // A package's apps often keep their folders under the package's name.
    const QString& package = app.package;
    const bool packageUsable = app.origin == InstalledApp::Origin::package && isPlainComponent(package)
        && characters(package) >= kMinNameLength && !reservedNames().contains(package)
        && !other([&](const InstalledApp& o) {
               return o.package != package && o.name.compare(package, Qt::CaseInsensitive) == 0;
           });
    if (nameUsable || packageUsable) {
        // Folders are usually named in lower case here.
        QStringList spellings;
        if (nameUsable) {
            spellings << name;
            if (name.toLower() != name)
                spellings << name.toLower();
        }
        if (packageUsable && !spellings.contains(package))
            spellings << package;
        for (const QString& n : spellings)
            candidates << Candidate{xdg.data, n, true} << Candidate{xdg.cache, n} << Candidate{xdg.config, n};
    }
    if (idUsable) {
        const QString autostart = xdg.config + QStringLiteral("/autostart");
        for (const QString& entry : names(autostart)) {
            const bool exact = entry == id + QLatin1String(".desktop");
            const bool below = entry.startsWith(id + QLatin1Char('.')) && entry.endsWith(QLatin1String(".desktop"));
            if (exact || below)
                candidates << Candidate{autostart, entry};
        }
    }
    if (app.origin == InstalledApp::Origin::appImage)
        candidates << integration(app, xdg.data, other([&](const InstalledApp& o) { return o.icon == app.icon; }));

    QList<Leftover> kept;
    QSet<QString> seen;
    for (const Candidate& c : candidates) {
        const QString folder = QDir::cleanPath(c.folder);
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
    using Origin = InstalledApp::Origin;
    // The package manager removes what a package installed; the base
    // system's apps are never offered.
    if (app.isApple || app.origin == Origin::package)
        return {};
    const QStringList ids = componentIds(app);
    const QStringList own = ownFiles(app);
    if (ids.isEmpty() && own.isEmpty())
        return {};
    const auto named = [&](const QString& entry) {
        return std::any_of(ids.cbegin(), ids.cend(), [&](const QString& id) {
            return entry == id || entry.startsWith(id + QLatin1Char('.')) || entry.startsWith(id + QLatin1Char('@'));
        });
    };

    QStringList found;
    std::optional<DpkgDatabase::Owners> owners;
    for (const auto& [absolute, starts] : componentFolders()) {
        const QString folder = MachineRoot::resolve(absolute);
        for (const QString& entry : names(folder)) {
            const QString path = folder + QLatin1Char('/') + entry;
            if (!named(entry) && !(starts && startsOwnFile(path, own)))
                continue;
            // A package's file goes with its package.
            if (!owners)
                owners = PackageIndex::owners(PackageIndex::Places::current());
            if (owners->of(QFile::encodeName(absolute + QLatin1Char('/') + entry)))
                continue;
            found << path;
        }
    }
    return found;
}

AppsScanner::Uninstalled AppsScanner::uninstall(const InstalledApp& app, const QStringList& leftovers,
                                                const std::function<bool()>& cancelled)
{
    const auto refused = [](const QString& path, const QString& reason) {
        const QString name = Text::quoted(QFileInfo(path).fileName());
        const QString why = reason.isEmpty() ? Text::pick("no Trash folder was found", "no se encontró la Papelera")
                                             : reason;
        return Text::pick(QStringLiteral("%1 could not be moved to the Trash: %2"),
                          QStringLiteral("No se pudo mover %1 a la Papelera: %2"))
            .arg(name, why);
    };

    Uninstalled result;
    // The base system's apps are never touched.
    if (app.isApple) {
        result.error = Text::pick("%1 comes with the system: removing it needs an administrator.",
                                  "%1 viene con el sistema: quitarla necesita permiso de administrador.")
                           .arg(app.name);
        return result;
    }

    // What is the app itself: its own files go to the Trash, the first one
    // deciding whether the app went; Flatpak, Snap and the package manager
    // remove the others' themselves.
    QStringList own{app.url};
    if (app.origin == InstalledApp::Origin::local && !app.program.isEmpty()
        && app.program.startsWith(HomeLayout::home() + QLatin1Char('/')) && !FileOps::isSymlink(app.program).value_or(true)
        && QFileInfo(app.program).isFile())
        own << app.program;
    const bool bySystem = AppRemoval::wayOf(app) != AppRemoval::Way::trash;
    if (bySystem)
        own.clear();

    // Each item once, and never the app a second time. An item inside the
    // app or inside another leftover goes to the Trash with it: asked again it
    // would read as refused, and its bytes would count twice.
    const auto inside = [](const QString& clean, const QString& folder) {
        const QString outer = QDir::cleanPath(folder);
        return clean == outer || clean.startsWith(outer == QLatin1String("/") ? outer : outer + QLatin1Char('/'));
    };
    QStringList items;
    QSet<QString> seen{QDir::cleanPath(app.url)};
    for (const QString& path : own)
        seen.insert(QDir::cleanPath(path));
    for (const QString& path : leftovers) {
        const QString clean = QDir::cleanPath(path);
        if (path.isEmpty() || seen.contains(clean)
            || std::any_of(own.cbegin(), own.cend(), [&](const QString& o) { return inside(clean, o); }))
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
    QList<qint64> ownSizes;
    for (const QString& path : own)
        ownSizes << DiskUsage::size(path);
    QList<qint64> sizes;
    for (const QString& path : items)
        sizes << DiskUsage::size(path);

    if (bySystem) {
        // The leftovers follow only once the app is gone.
        if (const auto why = AppRemoval::remove(app, cancelled)) {
            result.error = *why;
            return result;
        }
        result.bytes = app.bytes;
    } else {
        for (qsizetype i = 0; i < own.size(); ++i) {
            const Trash::Result moved = Trash::move(own[i]);
            if (moved.moved) {
                result.bytes += ownSizes[i];
            } else if (i == 0) {
                result.error = refused(own[i], moved.reason);
                return result;
            } else if (!result.error) {
                result.error = refused(own[i], moved.reason);
            }
        }
    }
    result.appTrashed = true;

    for (qsizetype i = 0; i < items.size(); ++i) {
        const Trash::Result moved = Trash::move(items[i]);
        if (moved.moved)
            result.bytes += sizes[i];
        else if (!result.error)
            result.error = refused(items[i], moved.reason);
    }
    return result;
}
