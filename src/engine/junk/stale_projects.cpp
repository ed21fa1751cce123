/*
 * Walks each root folder for software projects and offers their rebuildable dependency folders
 * once the project has gone ninety days without a change. find drives an fts walk that skips dot
 * folders, ClutterScanner's tool folders and undecodable names, and stops descending at the first
 * folder holding a project marker or requirements.txt. offerStale then asks lastTouched for the
 * project's latest top-level modification time and checks each row of the rebuildable table
 * against the disk. lastTouched leaves out the top-level names the table's folders start with, so
 * the dependency folders never make a project look recently touched. label reads the same time
 * back for display.
 */
#include "engine/junk/stale_projects.h"

#include "engine/clutter/clutter_places.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"
#include "platform/file_walker.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>

#include <fts.h>
#include <sys/stat.h>

namespace {

// Ninety days in seconds, 90 × 86,400 = 7,776,000, compared with QDateTime::secsTo.
constexpr qint64 kNinetyDays = 7'776'000;

// stat follows links, so a link whose target exists counts and a dangling one does not.
bool exists(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// A real folder, not a link to one: only that is offered for moving.
bool isFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first path component of every rebuildable folder, built once: "ios/Pods" contributes "ios",
// so the whole ios folder is left out of lastTouched, as are node_modules, target, .venv and the
// rest.
const QSet<QString>& excludedFromTouch()
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const StaleProjects::Rebuildable& r : StaleProjects::rebuildable())
            out.insert(r.folder.section(QLatin1Char('/'), 0, 0));
        return out;
    }();
    return names;
}

// A Python project may say what it needs in nothing but requirements.txt.
bool isProject(const QString& folder)
{
    for (const QString& marker : ClutterScanner::projectMarkers()) {
        if (exists(folder + QLatin1Char('/') + marker))
            return true;
    }
    return exists(folder + QStringLiteral("/requirements.txt"));
}

// Adds nothing when the project was touched less than ninety days before now, and a project with
// no times counts as stale. Example: touched 89 days ago gives secsTo 7,689,600, which is below
// 7,776,000, so the project is passed over.
void offerStale(const QString& project, const QDateTime& now, QStringList& out)
{
    const auto touched = StaleProjects::lastTouched(project);
    if (touched && touched->secsTo(now) < kNinetyDays)
        return;
    QStringList offered;
    for (const StaleProjects::Rebuildable& r : StaleProjects::rebuildable()) {
        const QString folder = project + QLatin1Char('/') + r.folder;
        // Two rows share .venv and two share venv, so a folder already offered is skipped.
        // Otherwise the marker file must exist, the folder must be a real folder, and when holds
        // is set the folder must contain that file.
        if (offered.contains(folder) || !exists(project + QLatin1Char('/') + r.needs) || !isFolder(folder))
            continue;
        if (!r.holds.isEmpty() && !exists(folder + QLatin1Char('/') + r.holds))
            continue;
        offered << folder;
    }
    out << offered;
}

} // namespace

// Rows are tried in this order, and holds stays empty unless a third value is given.
const QList<StaleProjects::Rebuildable>& StaleProjects::rebuildable()
{
    static const QList<Rebuildable> table{
        {QStringLiteral("node_modules"), QStringLiteral("package.json")},
        {QStringLiteral(".next"), QStringLiteral("package.json")},
        {QStringLiteral("build"), QStringLiteral("pubspec.yaml")},
        {QStringLiteral(".dart_tool"), QStringLiteral("pubspec.yaml")},
        {QStringLiteral("ios/Pods"), QStringLiteral("ios/Podfile")},
        {QStringLiteral("Pods"), QStringLiteral("Podfile")},
        {QStringLiteral(".build"), QStringLiteral("Package.swift")},
        {QStringLiteral("target"), QStringLiteral("Cargo.toml")},
        {QStringLiteral(".venv"), QStringLiteral("pyproject.toml"), QStringLiteral("pyvenv.cfg")},
        {QStringLiteral(".venv"), QStringLiteral("requirements.txt"), QStringLiteral("pyvenv.cfg")},
        {QStringLiteral("venv"), QStringLiteral("pyproject.toml"), QStringLiteral("pyvenv.cfg")},
        {QStringLiteral("venv"), QStringLiteral("requirements.txt"), QStringLiteral("pyvenv.cfg")},
    };
    return table;
}

QStringList StaleProjects::find(const QStringList& roots, const QDateTime& now)
{
    QStringList out;
    for (const QString& root : roots) {
        // paths points into native's buffer, which stays alive for the whole walk of this root.
        QByteArray native = QFile::encodeName(QDir::cleanPath(root));
        char* paths[] = {native.data(), nullptr};
        // A personal folder may itself be a link to another disk: follow the root only.
        FTS* tree = ::fts_open(paths, FTS_COMFOLLOW | FTS_NOCHDIR | FTS_PHYSICAL | FTS_XDEV, nullptr);
        // A root that cannot be opened is skipped without a result.
        if (!tree)
            continue;
        while (FTSENT* entry = ::fts_read(tree)) {
            // The root itself is never tested as a project, so a root that is one yields nothing.
            if (entry->fts_level == 0)
                continue;
            // Unreadable folders (FTS_DNR) are still tested, because markers are checked by path.
            // Files, links and post-order visits are ignored.
            const bool folder = entry->fts_info == FTS_D || entry->fts_info == FTS_DNR;
            if (!folder)
                continue;
            // A name that is not valid UTF-8 would decode into a path that
            // names no folder, or another one; so would everything below it.
            if (!FileWalker::isValidName(entry->fts_name)) {
                ::fts_set(tree, entry, FTS_SKIP);
                continue;
            }
            const QString name = QFile::decodeName(entry->fts_name);
            if (name.startsWith(QLatin1Char('.')) || ClutterScanner::toolFolders().contains(name)) {
                ::fts_set(tree, entry, FTS_SKIP);
                continue;
            }
            const QString path = QFile::decodeName(entry->fts_path);
            // A folder that is not a project is entered, so projects further down are still found.
            if (!isProject(path))
                continue;
            // Projects are not searched for nested projects.
            ::fts_set(tree, entry, FTS_SKIP);
            offerStale(path, now, out);
        }
        ::fts_close(tree);
    }
    return out;
}

// Only direct entries are examined, with lstat, so a link's own time counts and not its target's.
// An entry gone before lstat is ignored. Example: tv_sec 100 with tv_nsec 2,500,000 gives 100,002
// ms.
std::optional<QDateTime> StaleProjects::lastTouched(const QString& project)
{
    const QStringList names = QDir(project).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::optional<qint64> latestMs;
    for (const QString& name : names) {
        if (excludedFromTouch().contains(name))
            continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(project + QLatin1Char('/') + name).constData(), &st) != 0)
            continue;
        const qint64 ms = static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
        if (!latestMs || ms > *latestMs)
            latestMs = ms;
    }
    if (!latestMs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*latestMs, Qt::UTC);
}

// For /w/app/ios/Pods the project is /w/app and the line starts "app › ios/Pods"; for
// /w/app/node_modules it starts "app › node_modules". The date is added only when lastTouched
// finds a time.
QString StaleProjects::label(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    QString project = clean.section(QLatin1Char('/'), 0, -2);
    // ios/Pods belongs to the project two levels up. Only the folder's own
    // parent is looked at: an "ios" higher up the path is just a folder name.
    const QStringList parts = clean.split(QLatin1Char('/'));
    if (parts.size() >= 3 && parts.last() == QLatin1String("Pods") && parts[parts.size() - 2] == QLatin1String("ios"))
        project = clean.section(QLatin1Char('/'), 0, -3);
    // The + 1 skips the slash between the project and its folder.
    const QString relative = clean.mid(project.size() + 1);
    QString line = project.section(QLatin1Char('/'), -1) + QStringLiteral(" › ") + relative;
    if (const auto touched = lastTouched(project))
        line += Text::pick(" · untouched since ", " · sin tocar desde ") + DateText::abbreviated(*touched);
    return line;
}
