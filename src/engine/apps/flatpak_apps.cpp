/*
 * Reads a Flatpak installation's own folders and drives the flatpak tool for removal. `deployment`
 * follows app/<id>/current and then that branch's active link, refusing any link that leaves the
 * folder it starts in, and checks that the metadata names the same id. `version` and `size` work
 * on the folder it returns, and `size` caches each result in a process-wide map under a mutex.
 * `uninstall` runs the tool, then calls `deployment` again and judges success by whether the app
 * is still deployed.
 */
#include "engine/apps/flatpak_apps.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/text.h"
#include "engine/base/system_tool.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QXmlStreamReader>

namespace {

// Upper bounds passed to SmallFile::read for the metadata file and for each AppStream file.
constexpr qint64 kMaxMetadataBytes = 256 * 1024;
constexpr qint64 kMaxAppStreamBytes = 4 * 1024 * 1024;
// Removing an app only unlinks files, but the tool may also prune unused
// runtimes; past this the user is told it did not finish.
constexpr double kUninstallTimeout = 300.0;
// Removing an app installed for every user waits for the administrator's
// password first, as long as a person may reasonably take.
constexpr double kSystemUninstallTimeout = 1800.0;

// Where the link at `link` leads, when that is inside `within`.
std::optional<QString> linkInside(const QString& link, const QString& within)
{
    const QFileInfo info(link);
    if (!info.isSymLink())
        return std::nullopt;
    // The target is cleaned before the prefix test, so a link to "<within>/../other" cannot pass.
    // The trailing slash also rejects `within` itself and a sibling such as "<within>2".
    const QString target = QDir::cleanPath(info.symLinkTarget());
    if (!target.startsWith(within + QLatin1Char('/')))
        return std::nullopt;
    return target;
}

// The [Application] group's name= of a deployment's metadata.
QString metadataName(const QByteArray& text)
{
    // Any group header resets the flag, so only a name= line under [Application] counts. A file
    // without one yields "", which `deployment` then rejects.
    bool inApplication = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inApplication = line == "[Application]";
        else if (inApplication && line.startsWith("name="))
            return QString::fromUtf8(line.mid(5).trimmed());
    }
    return {};
}

} // namespace

std::optional<QString> FlatpakApps::deployment(const QString& installation, const QString& id)
{
    // A slash or a leading dot (as in "..") would let the id leave the installation's app folder.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const QString base = QDir::cleanPath(installation + QStringLiteral("/app/") + id);
    const auto branch = linkInside(base + QStringLiteral("/current"), base);
    if (!branch)
        return std::nullopt;
    const auto active = linkInside(*branch + QStringLiteral("/active"), *branch);
    // The active deployment must be a real directory, not a further link.
    if (!active || QFileInfo(*active).isSymLink() || !QFileInfo(*active).isDir())
        return std::nullopt;
    const auto metadata = SmallFile::read(*active + QStringLiteral("/metadata"), kMaxMetadataBytes);
    if (!metadata || metadataName(*metadata) != id)
        return std::nullopt;
    return active;
}

QString FlatpakApps::version(const QString& deployment, const QString& id)
{
    const QString share = deployment + QStringLiteral("/files/share/");
    // The three AppStream locations are tried in order, and the first file that can be read
    // decides the answer.
    for (const QString& relative : {QStringLiteral("metainfo/%1.metainfo.xml"), QStringLiteral("metainfo/%1.appdata.xml"),
                                    QStringLiteral("appdata/%1.appdata.xml")}) {
        const auto text = SmallFile::read(share + relative.arg(id), kMaxAppStreamBytes);
        if (!text)
            continue;
        QXmlStreamReader xml(*text);
        // Only the first <release> element is read, relying on AppStream listing releases newest
        // first.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release"))
                return xml.attributes().value(QLatin1String("version")).toString();
        // A readable file with no release yields "" without trying the remaining locations.
        return {};
    }
    return {};
}

qint64 FlatpakApps::size(const QString& deployment)
{
    // The lock is released while measuring so other threads are not held up. Two threads may
    // therefore measure the same folder, and the later insert simply replaces the earlier one.
    static QMutex mutex;
    static QHash<QString, qint64> measured;
    {
        QMutexLocker lock(&mutex);
        if (const auto found = measured.constFind(deployment); found != measured.cend())
            return *found;
    }
    const qint64 bytes = DiskUsage::size(deployment);
    QMutexLocker lock(&mutex);
    measured.insert(deployment, bytes);
    return bytes;
}

std::optional<QString> FlatpakApps::uninstall(const QString& tool, const QString& installation, const QString& id,
                                              bool system)
{
    const auto said = SystemTool::run(tool,
                                      {QStringLiteral("uninstall"),
                                       system ? QStringLiteral("--system") : QStringLiteral("--user"),
                                       QStringLiteral("--noninteractive"), id},
                                      system ? kSystemUninstallTimeout : kUninstallTimeout);
    // Whether the deployment is still there decides the outcome, not the tool's output: if the app
    // is gone, the call succeeds even when the tool reported an error.
    if (!deployment(installation, id))
        return std::nullopt;
    // An absent result from SystemTool::run is reported as the tool not finishing in time.
    if (!said)
        return Text::pick("Flatpak did not finish in time", "Flatpak no terminó a tiempo");
    // The tool's last words say why.
    QStringList lines = said->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // SkipEmptyParts drops only empty lines; this also drops trailing lines that are just
    // whitespace.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // For output "Uninstalling…\nerror: not installed", the reason is "error: not installed".
    return lines.isEmpty() ? Text::pick("Flatpak did not remove it", "Flatpak no la quitó") : lines.last().trimmed();
}
