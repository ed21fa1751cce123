#include "platform/app_scopes.h"

#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The sub-folders of a control-group folder, in name order, links left out.
// A raw listing: each group folder also holds some thirty control files, and
// the process sampler runs this every sample.
QStringList subgroups(const QString& group)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(group).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat st {};
        const bool folder = entry->d_type == DT_DIR
            || (entry->d_type == DT_UNKNOWN && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISDIR(st.st_mode));
        if (folder)
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

bool populated(const QString& group)
{
    // cgroup v2 says whether any process is left; without the file (v1) the
    // unit's folder existing is all there is to go on.
    const auto events = SmallFile::read(group + QStringLiteral("/cgroup.events"), kMaxEventsFile);
    if (!events)
        return true;
    return !events->contains("populated 0");
}

void collectPids(const QString& group, QList<qint32>& pids, int depth)
{
    if (const auto procs = SmallFile::read(group + QStringLiteral("/cgroup.procs"))) {
        for (const QByteArray& line : procs->split('\n')) {
            bool ok = false;
            const int pid = line.trimmed().toInt(&ok);
            if (ok && pid > 0)
                pids << pid;
        }
    }
    if (depth >= kMaxSliceDepth)
        return;
    for (const QString& child : subgroups(group))
        collectPids(group + QLatin1Char('/') + child, pids, depth + 1);
}

void collectScopes(const QString& slice, QList<AppScope>& scopes, int depth)
{
    for (const QString& name : subgroups(slice)) {
        const QString path = slice + QLatin1Char('/') + name;
        if (const auto id = AppScopes::appIdOfUnit(name)) {
            if (!populated(path))
                continue;
            AppScope scope{name, *id, {}};
            collectPids(path, scope.pids, depth + 1);
            scopes << scope;
        } else if (name.endsWith(QLatin1String(".slice")) && depth < kMaxSliceDepth) {
            collectScopes(path, scopes, depth + 1);
        }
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
    collectScopes(QDir::cleanPath(cgroup), scopes, 0);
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
