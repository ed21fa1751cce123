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

} // namespace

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
    const QString user = QString::number(uid);
    const QString manager = QStringLiteral("/user.slice/user-") + user + QStringLiteral(".slice/user@") + user
        + QStringLiteral(".service");
    // The unified hierarchy first, then the hybrid layout (cgroup2 in
    // "unified") and the legacy one (systemd's own v1 hierarchy).
    const QString root = roots.sys + QStringLiteral("/fs/cgroup");
    for (const QString& base : QStringList{root, root + QStringLiteral("/unified"), root + QStringLiteral("/systemd")}) {
        if (QFileInfo(base + manager).isDir())
            return listBelow(base + manager);
    }
    return {};
}

QList<AppScope> AppScopes::list()
{
    return list(static_cast<quint32>(::getuid()));
}
