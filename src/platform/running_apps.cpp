#include "platform/running_apps.h"

#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QMutex>

#include <unistd.h>

namespace {

QMutex g_mutex;
RunningApps::Source g_source;

// Apps sit in app.slice or in a slice below it; a few levels are enough and
// keep a strange tree from being walked whole.
constexpr int kMaxDepth = 4;
constexpr qint64 kMaxEventsFile = 4096;

// systemd escapes unit-name characters as \xNN (a "-" inside an id is \x2d).
std::optional<QString> unescape(const QString& text)
{
    QByteArray out;
    const QByteArray raw = text.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
            if (i + 3 >= raw.size() || raw[i + 1] != 'x')
                return std::nullopt;
            bool ok = false;
            const int byte = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            out.append(static_cast<char>(byte));
            i += 3;
        } else {
            out.append(raw[i]);
        }
    }
    return QString::fromUtf8(out);
}

bool populated(const QString& cgroup)
{
    // cgroup v2 says whether any process is left; without the file (v1) the
    // unit's folder existing is all there is to go on.
    const auto events = SmallFile::read(cgroup + QStringLiteral("/cgroup.events"), kMaxEventsFile);
    if (!events)
        return true;
    return !events->contains("populated 0");
}

void collect(const QString& folder, int depth, QSet<QString>& ids)
{
    const QDir dir(folder);
    const QStringList children = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : children) {
        const QString path = folder + QLatin1Char('/') + name;
        if (const auto id = RunningApps::idFromUnit(name)) {
            if (populated(path))
                ids.insert(*id);
            continue;
        }
        if (depth + 1 < kMaxDepth && name.endsWith(QLatin1String(".slice")))
            collect(path, depth + 1, ids);
    }
}

} // namespace

std::optional<QString> RunningApps::idFromUnit(const QString& unit)
{
    static const QString prefix = QStringLiteral("app-");
    QString rest;
    bool scope = false;
    if (unit.endsWith(QLatin1String(".scope"))) {
        rest = unit.chopped(6);
        scope = true;
    } else if (unit.endsWith(QLatin1String(".service"))) {
        rest = unit.chopped(8);
    } else {
        return std::nullopt;
    }
    if (!rest.startsWith(prefix))
        return std::nullopt;
    rest = rest.mid(prefix.size());

    QStringList parts;
    if (scope) {
        // app[-<launcher>]-<id>-<n>.scope: the last piece is a number or a
        // random string that tells instances apart.
        parts = rest.split(QLatin1Char('-'));
        if (parts.size() < 2 || parts.last().isEmpty())
            return std::nullopt;
        parts.removeLast();
    } else {
        // app[-<launcher>]-<id>[@<instance>].service
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        if (at >= 0)
            rest.truncate(at);
        parts = rest.split(QLatin1Char('-'));
    }
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    const auto id = unescape(parts.last());
    if (!id || id->isEmpty() || id->contains(QLatin1Char('/')) || id->contains(QChar(0)))
        return std::nullopt;
    return id;
}

QSet<QString> RunningApps::idsBelow(const QString& cgroupRoot)
{
    QSet<QString> ids;
    collect(QDir::cleanPath(cgroupRoot), 0, ids);
    return ids;
}

QSet<QString> RunningApps::ids()
{
    Source source;
    {
        QMutexLocker lock(&g_mutex);
        source = g_source;
    }
    if (source)
        return source();

    const QString uid = QString::number(::getuid());
    const QString userManager = QStringLiteral("user.slice/user-%1.slice/user@%1.service").arg(uid);
    // The unified hierarchy first, then the hybrid and the legacy layouts.
    for (const QString& base : {QStringLiteral("/sys/fs/cgroup/"), QStringLiteral("/sys/fs/cgroup/unified/"),
                                QStringLiteral("/sys/fs/cgroup/systemd/")}) {
        const QString root = base + userManager;
        if (QDir(root).exists())
            return idsBelow(root);
    }
    return {};
}

void RunningApps::setSource(Source source)
{
    QMutexLocker lock(&g_mutex);
    g_source = std::move(source);
}
