/*
 * Lists running Flatpak instances by reading two small files from each subfolder of the given
 * folder: the info file's [Application] section gives the app id, and bwrapinfo.json gives
 * child-pid. Subfolders are visited in name order, and an instance is kept only when both files
 * are read and both values are present.
 */
#include "platform/flatpak_instances.h"

#include "platform/file_ops.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace {

constexpr qint64 kMaxInstanceFile = 64 * 1024;

} // namespace

QList<FlatpakInstances::Instance> FlatpakInstances::list(const QString& folder)
{
    QList<Instance> found;
    if (folder.isEmpty())
        return found;
    // An unreadable folder is treated as empty.
    QList<FileOps::DirEntry> entries = FileOps::list(folder).value_or(QList<FileOps::DirEntry>{});
    std::sort(entries.begin(), entries.end(),
              [](const FileOps::DirEntry& a, const FileOps::DirEntry& b) { return a.name < b.name; });
    for (const FileOps::DirEntry& e : entries) {
        if (!e.isDirectory)
            continue;
        const QString instance = folder + QLatin1Char('/') + e.name;
        const auto info = SmallFile::read(instance + QStringLiteral("/info"), kMaxInstanceFile);
        const auto bwrap = SmallFile::read(instance + QStringLiteral("/bwrapinfo.json"), kMaxInstanceFile);
        if (!info || !bwrap)
            continue;
        Instance running;
        bool inApplication = false;
        for (const QByteArray& raw : info->split('\n')) {
            const QByteArray line = raw.trimmed();
            // A section header switches inApplication, so name= lines in other sections are
            // ignored; a repeated name= keeps the last one.
            if (line.startsWith('['))
                inApplication = line == "[Application]";
            else if (inApplication && line.startsWith("name="))
                running.appId = QString::fromUtf8(line.mid(5).trimmed());
        }
        // A missing key or JSON that doesn't parse gives 0, which the check below drops.
        running.pid = QJsonDocument::fromJson(*bwrap).object().value(QLatin1String("child-pid")).toInt(0);
        if (!running.appId.isEmpty() && running.pid > 0)
            found << running;
    }
    return found;
}

QString FlatpakInstances::folder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) ? QDir::cleanPath(runtime) + QStringLiteral("/.flatpak") : QString();
}
