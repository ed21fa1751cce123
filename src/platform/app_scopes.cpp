#include "platform/app_scopes.h"

#include "platform/small_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxSliceDepth = 6;

QString unescapeUnit(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 3 < text.size() && text[i + 1] == QLatin1Char('x')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The sub-folders of a control-group folder, in name order. A raw listing:
// each group folder also holds some thirty control files, and this runs every
// sample.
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
        body = body.left(body.indexOf(QLatin1Char('@')));
    } else {
        return std::nullopt;
    }
    QStringList parts = body.split(QLatin1Char('-'));
    if (scope) {
        if (parts.size() < 2)
            return std::nullopt;
        parts.removeLast(); // the random part
    }
    // With more than one part left, the first names the launcher.
    const QString id = unescapeUnit(parts.size() == 1 ? parts.first()
                                                      : parts.mid(1).join(QLatin1Char('-')));
    if (id.isEmpty() || id.startsWith(QLatin1Char('.')) || id.contains(QLatin1Char('/'))
        || id.contains(QChar(0)))
        return std::nullopt;
    return id;
}

QList<AppScope> AppScopes::list(quint32 uid, const SystemRoots& roots)
{
    // On a hybrid layout the cgroup2 tree sits in "unified".
    QString root = roots.sys + QStringLiteral("/fs/cgroup");
    if (!QFileInfo::exists(root + QStringLiteral("/cgroup.procs"))
        && QFileInfo::exists(root + QStringLiteral("/unified/cgroup.procs")))
        root += QStringLiteral("/unified");
    const QString user = QString::number(uid);
    const QString manager = root + QStringLiteral("/user.slice/user-") + user
        + QStringLiteral(".slice/user@") + user + QStringLiteral(".service");
    QList<AppScope> scopes;
    collectScopes(manager, scopes, 0);
    return scopes;
}

QList<AppScope> AppScopes::list()
{
    return list(static_cast<quint32>(::getuid()));
}
