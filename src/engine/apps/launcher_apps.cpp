/*
 * Builds the launcher's list of apps from the XDG applications folders. Places::current resolves
 * each machine folder through MachineRoot and fixes the order in which folders are searched.
 * Lister::run keeps the first .desktop file of each id, then reads and classifies the entries in
 * parallel as Flatpak, Snap, AppImage, local, package or system apps, measuring sizes and last use
 * only when asked to. It then drops repeated Flatpak entries and appends AppImages in
 * ~/Applications that no entry claimed. `program` and `ownPrograms` read an entry's Exec line and
 * decide which program paths belong to the app.
 */
#include "engine/apps/launcher_apps.h"

#include "engine/apps/apps_scanner.h"
#include "engine/apps/flatpak_apps.h"
#include "engine/apps/package_index.h"
#include "engine/apps/package_records.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/text.h"
#include "platform/desktop_entries.h"
#include "platform/fan_out.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"
#include "platform/last_used.h"
#include "platform/machine_root.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Entries in sub-folders take the folder into their id ("kde4-foo"); real
// menus nest one level, so a few levels bound a hostile tree.
constexpr int kMaxEntryDepth = 3;
// Reading entries and measuring apps waits on the disk far more than it
// computes, so it takes more threads than the machine has cores.
constexpr qsizetype kEntriesPerThread = 32;
constexpr qsizetype kMaxThreads = 16;

// An entry file's path and the desktop id built from it, which includes the names of any
// sub-folders.
struct Found {
    QString path;
    QString id;
};

// Entries are sorted by name, so which entry wins for an id does not depend on the disk's listing
// order. applications/kde4/foo.desktop gets the id "kde4-foo". The size test skips a file named
// just ".desktop", whose id would be empty.
void collectEntries(const QString& folder, const QString& prefix, int depth, QList<Found>& out)
{
    const auto listed = FileOps::list(folder);
    if (!listed)
        return;
    QList<FileOps::DirEntry> entries = *listed;
    std::sort(entries.begin(), entries.end(),
              [](const FileOps::DirEntry& a, const FileOps::DirEntry& b) { return a.name < b.name; });
    for (const FileOps::DirEntry& e : entries) {
        const QString path = folder + QLatin1Char('/') + e.name;
        if (e.isDirectory) {
            if (depth < kMaxEntryDepth)
                collectEntries(path, prefix + e.name + QLatin1Char('-'), depth + 1, out);
        } else if (e.name.endsWith(QLatin1String(".desktop")) && e.name.size() > 8) {
            out.append({path, prefix + e.name.chopped(8)});
        }
    }
}

// Requires more than the 9 characters of ".AppImage", so a file named just ".AppImage" is not
// taken; the suffix match ignores case.
bool isAppImageName(const QString& name)
{
    return name.size() > 9 && name.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive);
}

// A symbolic link is refused even when it leads to a regular file.
bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

// The trailing slash stops "/home/al" from matching "/home/alice/x", and the folder itself does
// not count as inside.
bool inside(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// With systemRoot "/mnt/sys", "/mnt/sys/usr/share/applications/a.desktop" becomes
// "/usr/share/applications/a.desktop", the form the package index is looked up by. An empty root
// leaves the path as it is.
QString systemPath(const QString& path, const QString& root)
{
    return root.isEmpty() || !inside(path, root) ? path : path.mid(root.size());
}

class Lister {
public:
    // The desktop's last-used records are read only when measuring.
    Lister(const LauncherApps::Places& places, bool measure)
        : m_places(places), m_measure(measure),
          m_used(measure ? LastUsed::desktop(places.dataHome) : LastUsed::DesktopRecords{})
    {
    }

    QList<InstalledApp> run()
    {
        // The first entry of an id wins, even one that hides the app.
        QStringList folders{m_places.dataHome};
        // dataHome comes first, so a user's entry overrides a system entry with the same id.
        folders += m_places.dataDirs;
        QList<std::pair<QString, Found>> chosen;
        QSet<QString> seenIds;
        for (const QString& folder : folders) {
            QList<Found> found;
            collectEntries(folder + QStringLiteral("/applications"), {}, 0, found);
            for (const Found& f : found) {
                if (seenIds.contains(f.id))
                    continue;
                seenIds.insert(f.id);
                chosen.append({folder, f});
            }
        }
        // Read and measured side by side: a first listing mostly waits for
        // the disk, one small file after another, and more requests at once
        // keep it busier. A few entries are not worth a thread.
        readPackages();
        std::vector<std::optional<InstalledApp>> described(static_cast<std::size_t>(chosen.size()));
        // chosen.size()/32 threads, clamped to 1..16: 20 entries use 1 thread, 100 use 3, and 1000
        // use 16.
        const int threads = static_cast<int>(std::clamp<qsizetype>(chosen.size() / kEntriesPerThread, 1, kMaxThreads));
        // Each index writes only its own slot of `described`, and m_index is only read here, so
        // the workers share no written state.
        FanOut::parallelFor(described.size(), [&](std::size_t i) {
            const auto& [folder, f] = chosen.at(static_cast<qsizetype>(i));
            const auto entry = DesktopEntries::read(f.path);
            if (!entry || entry->type != QLatin1String("Application") || entry->hidden || entry->noDisplay
                || entry->name.isEmpty())
                return;
            InstalledApp app = describe(folder, f, *entry);
            app.lastUsed = lastUsed(app, f.id + QStringLiteral(".desktop"));
            described[i] = std::move(app);
        }, {}, threads);
        QSet<QString> seenFlatpaks;
        for (std::optional<InstalledApp>& app : described) {
            if (!app)
                continue;
            // AppImages that have an entry are recorded so that addBareAppImages does not list
            // them a second time.
            if (app->origin == InstalledApp::Origin::appImage)
                m_claimed.insert(app->url);
            const bool user = app->origin == InstalledApp::Origin::userFlatpak;
            if (user || app->origin == InstalledApp::Origin::systemFlatpak) {
                // One app per installation, whatever entries it exports.
                QString key = app->bundleID;
                if (user)
                    key += QStringLiteral("/user");
                if (seenFlatpaks.contains(key))
                    continue;
                seenFlatpaks.insert(key);
            }
            m_apps.append(std::move(*app));
        }
        addBareAppImages();
        return m_apps;
    }

private:
    InstalledApp describe(const QString& folder, const Found& f, const DesktopEntry& entry) const
    {
        InstalledApp app;
        app.url = f.path;
        app.entry = f.path;
        app.nameEn = entry.name;
        app.nameEs = entry.nameEs;
        app.name = app.nameIn(m_spanish);
        app.bundleID = f.id;
        app.icon = entry.icon;
        const auto program = LauncherApps::program(entry.exec);
        if (program && FileOps::exists(*program))
            app.program = *program;

        // The folder an entry was found in decides its origin; the checks run in this order, and
        // the first that matches wins.
        if (folder == m_places.userFlatpak + QStringLiteral("/exports/share")) {
            flatpak(app, entry, m_places.userFlatpak);
            app.origin = InstalledApp::Origin::userFlatpak;
        } else if (folder == m_places.systemFlatpak + QStringLiteral("/exports/share")) {
            flatpak(app, entry, m_places.systemFlatpak);
            app.origin = InstalledApp::Origin::systemFlatpak;
        } else if (folder == m_places.snapEntries) {
            app.origin = InstalledApp::Origin::snap;
            // Snap names its entries "<snap>_<app>.desktop".
            if (const auto snap = PackageRecords::snap(f.id.section(QLatin1Char('_'), 0, 0), m_places.snapMounts,
                                                       m_places.snapFiles)) {
                app.version = snap->version;
                app.bytes = snap->bytes;
            }
        } else if (folder == m_places.dataHome && program && inside(*program, m_places.home)) {
            // An AppImage app is identified by the AppImage file rather than by its entry.
            if (isAppImageName(*program) && isRegularFile(*program)) {
                app.origin = InstalledApp::Origin::appImage;
                app.url = *program;
                app.version = entry.appImageVersion;
                app.bytes = DiskUsage::size(*program);
            } else {
                app.origin = InstalledApp::Origin::local;
                // A local app's size is its entry file plus its program when that is a regular
                // file.
                app.bytes = DiskUsage::size(f.path) + (isRegularFile(app.program) ? DiskUsage::size(app.program) : 0);
            }
        } else {
            // A system folder's entry, or the user's own entry for a program
            // of the system. A user entry stands for the package of the
            // system entry it hides; without one it is the user's own.
            const QString applications = folder + QStringLiteral("/applications/");
            const bool user = folder == m_places.dataHome;
            // A user entry is mapped to the same relative path under /usr/share/applications:
            // ~/.local/share/applications/foo.desktop becomes /usr/share/applications/foo.desktop,
            // whose package owner is then looked up.
            const QString system = user
                ? QString(QStringLiteral("/usr/share/applications/") + f.path.mid(applications.size()))
                : systemPath(f.path, m_places.systemRoot);
            // A system entry that no package owns stays Origin::system with size 0, while a user
            // entry with no owner becomes local.
            if (!package(app, system) && user) {
                app.origin = InstalledApp::Origin::local;
                app.bytes = DiskUsage::size(f.path);
            }
        }
        return app;
    }

    // The first record that answers: the desktop's own, else an executable
    // of the user's, else a Flatpak's data folder.
    std::optional<QDateTime> lastUsed(const InstalledApp& app, const QString& desktopId) const
    {
        if (!m_measure)
            return std::nullopt;
        // A bare AppImage has no entry, so the desktop's records are not consulted for it.
        if (!app.entry.isEmpty())
            if (auto recorded = m_used.of(desktopId))
                return recorded;
        using Origin = InstalledApp::Origin;
        if (app.origin == Origin::appImage || app.origin == Origin::local)
            if (!app.program.isEmpty() && inside(app.program, m_places.home))
                return LastUsed::accessTime(app.program);
        // The id is checked as a plain path component before being joined into a path.
        if ((app.origin == Origin::userFlatpak || app.origin == Origin::systemFlatpak)
            && AppsScanner::isPlainComponent(app.bundleID))
            return LastUsed::latestChange(m_places.home + QStringLiteral("/.var/app/") + app.bundleID);
        return std::nullopt;
    }

    void flatpak(InstalledApp& app, const DesktopEntry& entry, const QString& installation) const
    {
        // X-Flatpak names the app; an entry without it is named after it.
        if (!entry.flatpak.isEmpty() && !entry.flatpak.contains(QLatin1Char('/')))
            app.bundleID = entry.flatpak;
        // Without measuring, the version stays "" and the size stays 0.
        if (!m_measure)
            return;
        if (const auto deployed = FlatpakApps::deployment(installation, app.bundleID)) {
            app.version = FlatpakApps::version(*deployed, app.bundleID);
            app.bytes = FlatpakApps::size(*deployed);
        }
    }

    void readPackages()
    {
        // Built once per run, before the parallel section starts.
        m_index = PackageIndex::apps({m_places.dpkgInfo, m_places.dpkgStatus, m_places.systemRoot});
    }

    // Describes the app as its dpkg package's; false when no package owns
    // the entry (an entry installed by hand stays the system's).
    bool package(InstalledApp& app, const QString& systemEntry) const
    {
        // The origin is set to system first, so that a false return leaves the app as the
        // system's.
        app.origin = InstalledApp::Origin::system;
        const auto owner = m_index.entries.owner.constFind(systemEntry);
        if (owner == m_index.entries.owner.cend())
            return false;
        app.origin = InstalledApp::Origin::package;
        const auto recorded = m_index.installed.constFind(*owner);
        if (recorded != m_index.installed.cend()) {
            app.version = recorded->version;
            app.package = recorded->name;
            app.isApple = recorded->baseSystem;
        } else {
            // For an owner missing from the installed records, the part before ":" is used:
            // "libfoo:amd64" gives "libfoo".
            app.package = owner->section(QLatin1Char(':'), 0, 0);
        }
        if (!m_measure)
            return true;
        // Each package's files are measured once per change of dpkg's records.
        app.bytes = m_index.bytes.value(*owner);
        return true;
    }

    // AppImages that sit in ~/Applications without a launcher entry.
    void addBareAppImages()
    {
        const auto listed = FileOps::list(m_places.appImages);
        if (!listed)
            return;
        QStringList names;
        for (const FileOps::DirEntry& e : *listed)
            if (!e.isDirectory && isAppImageName(e.name))
                names << e.name;
        // Sorted so that bare AppImages are appended in name order, after all entry apps.
        names.sort();
        for (const QString& name : names) {
            const QString path = m_places.appImages + QLatin1Char('/') + name;
            if (m_claimed.contains(path) || !isRegularFile(path))
                continue;
            InstalledApp app;
            app.url = path;
            app.program = path;
            // completeBaseName drops only the last suffix: "Tool-1.2.AppImage" gives "Tool-1.2".
            app.name = QFileInfo(name).completeBaseName();
            app.bundleID = app.name;
            app.origin = InstalledApp::Origin::appImage;
            app.bytes = DiskUsage::size(path);
            app.lastUsed = lastUsed(app, {});
            m_apps.append(std::move(app));
        }
    }

    // A reference: the Places must outlive the Lister, which `list` ensures by using the Lister
    // only within the call.
    const LauncherApps::Places& m_places;
    const bool m_measure;
    const LastUsed::DesktopRecords m_used;
    QList<InstalledApp> m_apps;
    QSet<QString> m_claimed;
    // The language is read once at construction, so every name in one listing uses the same
    // language.
    const bool m_spanish = Text::isSpanish();
    // Read before the threads start, then only looked up.
    PackageIndex::Apps m_index;
};

// The words of an Exec line, its quoting undone.
QStringList words(const QString& exec)
{
    // Backslash escapes only inside double quotes, and an empty "" still yields an empty word.
    // `"/opt/my app/run" --x` gives ["/opt/my app/run", "--x"].
    QStringList out;
    QString word;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            started = true;
        } else if (c.isSpace()) {
            if (started)
                out << word;
            word.clear();
            started = false;
        } else {
            word += c;
            started = true;
        }
    }
    if (started)
        out << word;
    return out;
}

} // namespace

LauncherApps::Places LauncherApps::Places::current()
{
    Places p;
    p.home = HomeLayout::home();
    p.dataHome = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    p.systemRoot = MachineRoot::resolve(QStringLiteral("/"));
    // A root of "/" is cleared, so systemPath leaves live-system paths unchanged.
    if (p.systemRoot == QLatin1String("/"))
        p.systemRoot.clear();
    const auto system = [](const char* absolute) { return MachineRoot::resolve(QString::fromLatin1(absolute)); };
    p.dpkgInfo = system("/var/lib/dpkg/info");
    p.dpkgStatus = system("/var/lib/dpkg/status");
    p.snapMounts = system("/snap");
    p.snapFiles = system("/var/lib/snapd/snaps");
    p.snapEntries = system("/var/lib/snapd/desktop");
    p.userFlatpak = p.dataHome + QStringLiteral("/flatpak");
    p.systemFlatpak = system("/var/lib/flatpak");
    p.flatpakTool = system("/usr/bin/flatpak");
    p.snapTool = system("/usr/bin/snap");
    p.appImages = p.home + QStringLiteral("/Applications");

    // Search order: dataHome (added first by run), the user's Flatpak exports, the XDG_DATA_DIRS
    // folders, then the system's Flatpak exports and Snap entries when they are not already
    // listed.
    QStringList dirs{p.userFlatpak + QStringLiteral("/exports/share")};
    QString xdg = qEnvironmentVariable("XDG_DATA_DIRS");
    if (xdg.isEmpty())
        xdg = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& raw : xdg.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries in XDG_DATA_DIRS are ignored.
        if (!QDir::isAbsolutePath(raw))
            continue;
        const QString clean = QDir::cleanPath(raw);
        // The user's folders are the user's; the rest are the machine's.
        const QString dir = inside(clean, p.home) || clean == p.dataHome ? clean : MachineRoot::resolve(clean);
        // dataHome is skipped here because run already searches it first.
        if (dir != p.dataHome && !dirs.contains(dir))
            dirs << dir;
    }
    for (const QString& extra : {QString(p.systemFlatpak + QStringLiteral("/exports/share")), p.snapEntries})
        if (!dirs.contains(extra))
            dirs << extra;
    p.dataDirs = dirs;
    return p;
}

QList<InstalledApp> LauncherApps::list(const Places& places, bool measure)
{
    return Lister(places, measure).run();
}

QList<QByteArray> LauncherApps::ownPrograms(const InstalledApp& app, const PackageRecords::EntryOwners& owners)
{
    if (app.program.isEmpty())
        return {};
    // Only a package app with a known package name can claim programs through package records.
    const bool packaged = app.origin == InstalledApp::Origin::package && !app.package.isEmpty();
    const auto ownPackage = [&](const QString& list) { return list.section(QLatin1Char(':'), 0, 0) == app.package; };
    // If a bin-folder spelling has an owner, the path is the app's own only when that owner is the
    // app's package. An unowned path counts as own for a non-package app, while a package app
    // needs a spelling in one of its own package's file lists.
    const auto isOwn = [&](const QByteArray& path) {
        const QList<QByteArray> spelled = PackageRecords::spellings(path);
        for (const QByteArray& spelling : spelled)
            if (const auto owner = owners.programs.constFind(spelling); owner != owners.programs.cend())
                return packaged && ownPackage(*owner);
        if (!packaged)
            return true;
        // Outside the bin folders: a path of its own package's list.
        for (auto it = owners.files.cbegin(); it != owners.files.cend(); ++it)
            if (ownPackage(it.key()))
                for (const QByteArray& spelling : spelled)
                    if (it->contains(spelling))
                        return true;
        return false;
    };
    QList<QByteArray> out;
    const QByteArray named = QFile::encodeName(app.program);
    if (isOwn(named))
        out << named;
    // The resolved path is checked too, for when the named program is a link (e.g. /usr/bin/foo
    // leading to /usr/lib/foo/foo); it is added only when it differs from the named path.
    const QByteArray real = QFile::encodeName(QFileInfo(app.program).canonicalFilePath());
    if (!real.isEmpty() && real != named && isOwn(real))
        out << real;
    return out;
}

std::optional<QString> LauncherApps::program(const QString& exec)
{
    const QStringList all = words(exec);
    qsizetype i = 0;
    // A leading env and its VAR=value words are skipped: "env A=1 B=2 /opt/x --y" gives "/opt/x".
    if (i < all.size() && (all[i] == QLatin1String("env") || all[i] == QLatin1String("/usr/bin/env"))) {
        ++i;
        while (i < all.size() && all[i].contains(QLatin1Char('=')))
            ++i;
    }
    if (i >= all.size() || all[i].isEmpty())
        return std::nullopt;
    const QString first = all[i];
    // A relative path containing a slash is refused, and a bare name is searched for on PATH.
    if (first.contains(QLatin1Char('/')))
        return QDir::isAbsolutePath(first) ? std::optional(QDir::cleanPath(first)) : std::nullopt;
    const QString found = QStandardPaths::findExecutable(first);
    return found.isEmpty() ? std::nullopt : std::optional(QDir::cleanPath(found));
}
