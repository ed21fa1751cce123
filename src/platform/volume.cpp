/*
 * Reads file-system facts with one system call each: stat or lstat for the device, statvfs for
 * space and QStorageInfo for a name. A reader set in spaceSlot replaces statvfs.
 */
#include "platform/volume.h"

#include <QtCore/QFile>
#include <QtCore/QStorageInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

std::optional<quint64> Volume::deviceOf(const QString& path, FinalLink link)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    const int result = link == FinalLink::followed ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st);
    if (result != 0)
        return std::nullopt;
    return static_cast<quint64>(st.st_dev);
}

OverrideSlot<Volume::SpaceReader>& Volume::spaceSlot()
{
    static OverrideSlot<SpaceReader> slot;
    return slot;
}

Volume::Space Volume::space(const QString& path)
{
    if (const SpaceReader reader = spaceSlot().get())
        return reader(path);
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(path).constData(), &vfs) != 0)
        return {};
    // Block counts are in f_frsize units, so 1000 available blocks of 4096 bytes give 4,096,000
    // free bytes. f_bavail leaves out the blocks reserved for root.
    const auto unit = static_cast<qint64>(vfs.f_frsize);
    return {static_cast<qint64>(vfs.f_blocks) * unit, static_cast<qint64>(vfs.f_bavail) * unit};
}

QString Volume::displayName(const QString& path)
{
    const QStorageInfo info(path);
    if (!info.isValid())
        return {};
    const QString name = info.displayName();
    // When the volume has no name, its mount point is shown instead.
    return name.isEmpty() ? info.rootPath() : name;
}
