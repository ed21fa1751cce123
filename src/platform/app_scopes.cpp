#include "platform/app_scopes.h"

#include "platform/folder_entries.h"
#include "platform/small_file.h"
#include "platform/unique_fd.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Apps sit in app.slice or in a slice below it; a few levels are enough and
// keep a strange tree from being walked whole.
constexpr int kMaxSliceDepth = 6;
constexpr qint64 kMaxEventsFile = 4096;

// systemd escapes unit-name characters as \xNN (a "-" inside an id is \x2d);
// the bytes they give are UTF-8. Absent for a malformed escape.
std::optional<QString> unescapeUnit(const QString& text)
{
    QByteArray out;
    const QByteArray raw = text.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out.append(raw[i]);
            continue;
        }
        if (i + 3 >= raw.size() || raw[i + 1] != 'x')
            return std::nullopt;
        bool ok = false;
        const int byte = raw.mid(i + 2, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out.append(static_cast<char>(byte));
        i += 3;
    }
    return QString::fromUtf8(out);
}

// The names of the sub-folders of an open control-group folder, in name
// order, from one getdents loop over its descriptor: each group folder also
// holds some thirty control files, and the process sampler walks the tree
// every sample. An entry of unknown type is kept; opening it as a folder
// (openGroup) sorts it out.
std::vector<std::string> subgroups(int group)
{
    std::vector<std::string> names;
    forEachFolderEntry(group, [&](const char* name, unsigned char type) {
        if (type == DT_DIR || type == DT_UNKNOWN)
            names.emplace_back(name);
    });
    std::sort(names.begin(), names.end());
    return names;
}

// A sub-folder opened for listing and for reading its files; a link or
// anything but a folder stays shut.
UniqueFd openGroup(int parent, const std::string& name)
{
    return UniqueFd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool populated(int group)
{
    // cgroup v2 says whether any process is left; without the file (v1) the
    // unit's folder existing is all there is to go on.
    const auto events = SmallFile::readAt(group, "cgroup.events", kMaxEventsFile);
    if (!events)
        return true;
    return !events->contains("populated 0");
}

void collectPids(int group, QList<qint32>& pids, int depth)
{
    if (const auto procs = SmallFile::readAt(group, "cgroup.procs")) {
        for (const QByteArray& line : procs->split('\n')) {
            bool ok = false;
            const int pid = line.trimmed().toInt(&ok);
            if (ok && pid > 0)
                pids << pid;
        }
    }
    if (depth >= kMaxSliceDepth)
        return;
    for (const std::string& name : subgroups(group)) {
        if (const UniqueFd child = openGroup(group, name); child.valid())
            collectPids(child.get(), pids, depth + 1);
    }
}

void collectScopes(int slice, QList<AppScope>& scopes, int depth)
{
    for (const std::string& name : subgroups(slice)) {
        const QString unit = QFile::decodeName(QByteArray::fromStdString(name));
        const auto id = AppScopes::appIdOfUnit(unit);
        const bool deeper = !id && unit.endsWith(QLatin1String(".slice")) && depth < kMaxSliceDepth;
        if (!id && !deeper)
            continue;
        const UniqueFd group = openGroup(slice, name);
        if (!group.valid())
            continue;
        if (deeper) {
            collectScopes(group.get(), scopes, depth + 1);
            continue;
        }
        AppScope scope{unit, *id, {}};
        collectPids(group.get(), scope.pids, depth + 1);
        // A unit that lists processes holds some; only an empty one needs
        // its events file read.
        if (!scope.pids.isEmpty() || populated(group.get()))
            scopes << scope;
    }
}

// Whether a unit's folder still holds processes.
bool holdsProcesses(int group)
{
    QList<qint32> pids;
    collectPids(group, pids, 0);
    return !pids.isEmpty() || populated(group);
}

void collectSnaps(int slice, QSet<QString>& snaps, int depth)
{
    for (const std::string& name : subgroups(slice)) {
        const QString unit = QFile::decodeName(QByteArray::fromStdString(name));
        const auto snap = AppScopes::snapOfUnit(unit);
        const bool deeper = !snap && depth < kMaxSliceDepth
            && (unit.endsWith(QLatin1String(".slice"))
                || (unit.startsWith(QLatin1String("user@")) && unit.endsWith(QLatin1String(".service"))));
        if ((!snap || snaps.contains(*snap)) && !deeper)
            continue;
        const UniqueFd group = openGroup(slice, name);
        if (!group.valid())
            continue;
        if (deeper)
            collectSnaps(group.get(), snaps, depth + 1);
        else if (holdsProcesses(group.get()))
            snaps.insert(*snap);
    }
}

// The folder of one user's slice in the control-group tree that has it:
// the unified hierarchy first, then the hybrid layout (cgroup2 in
// "unified") and the legacy one (systemd's own v1 hierarchy). Empty when
// none has it.
QString userFolder(quint32 uid, const KernelMounts& roots, const QString& below)
{
    const QString user = QString::number(uid);
    const QString folder = QStringLiteral("/user.slice/user-") + user + QStringLiteral(".slice") + below;
    const QString root = roots.sys + QStringLiteral("/fs/cgroup");
    for (const QString& base : QStringList{root, root + QStringLiteral("/unified"), root + QStringLiteral("/systemd")}) {
        if (QFileInfo(base + folder).isDir())
            return base + folder;
    }
    return {};
}

} // namespace

std::optional<QString> AppScopes::snapOfUnit(const QString& unit)
{
    if (!unit.startsWith(QLatin1String("snap."))
        || !(unit.endsWith(QLatin1String(".scope")) || unit.endsWith(QLatin1String(".service"))))
        return std::nullopt;
    const QStringList parts = unit.split(QLatin1Char('.'));
    // snap . <snap> . <app>[-<random>] . scope: a Snap's name is lower-case
    // letters, digits and "-", never a dot.
    if (parts.size() < 4 || parts.at(1).isEmpty())
        return std::nullopt;
    const QString& name = parts.at(1);
    for (const QChar c : name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return std::nullopt;
    }
    return name;
}

QSet<QString> AppScopes::snaps(quint32 uid, const KernelMounts& roots)
{
    QSet<QString> found;
    const QString folder = userFolder(uid, roots, {});
    if (folder.isEmpty())
        return found;
    const UniqueFd root(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.valid())
        collectSnaps(root.get(), found, 0);
    return found;
}

std::optional<QString> AppScopes::appIdOfUnit(const QString& unit)
{
    if (!unit.startsWith(QLatin1String("app-")))
        return std::nullopt;
    QString body;
    bool scope = false;
    if (unit.endsWith(QLatin1String(".scope"))) {
        body = unit.mid(4, unit.size() - 4 - 6);
        scope = true;
    } else if (unit.endsWith(QLatin1String(".service"))) {
        body = unit.mid(4, unit.size() - 4 - 8);
        if (const qsizetype at = body.indexOf(QLatin1Char('@')); at >= 0)
            body.truncate(at);
    } else {
        return std::nullopt;
    }
    QStringList parts = body.split(QLatin1Char('-'));
    if (scope) {
        // The last piece is a number or a random string that tells instances
        // apart.
        if (parts.size() < 2 || parts.last().isEmpty())
            return std::nullopt;
        parts.removeLast();
    }
    // [<launcher>-]<id>: with a "-" left unescaped in the id there is no
    // telling where the launcher ends, and a guess could name another app.
    if (parts.size() > 2)
        return std::nullopt;
    const auto id = unescapeUnit(parts.last());
    if (!id || id->isEmpty() || id->startsWith(QLatin1Char('.')) || id->contains(QLatin1Char('/'))
        || id->contains(QChar(0)))
        return std::nullopt;
    return id;
}

QList<AppScope> AppScopes::listBelow(const QString& cgroup)
{
    QList<AppScope> scopes;
    const UniqueFd root(::open(QFile::encodeName(QDir::cleanPath(cgroup)).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.valid())
        collectScopes(root.get(), scopes, 0);
    return scopes;
}

QList<AppScope> AppScopes::list(quint32 uid, const KernelMounts& roots)
{
    const QString manager = userFolder(uid, roots, QStringLiteral("/user@") + QString::number(uid)
                                                       + QStringLiteral(".service"));
    return manager.isEmpty() ? QList<AppScope>() : listBelow(manager);
}

QList<AppScope> AppScopes::list()
{
    return list(static_cast<quint32>(::getuid()));
}
