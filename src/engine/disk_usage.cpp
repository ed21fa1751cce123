/*
 * Measures the space files take on disk, counted in 512-byte blocks as stat reports them, for one
 * path or a whole tree. Also gives the free and total space of the volume holding the home folder.
 */
#include "engine/disk_usage.h"

#include "platform/file_walker.h"
#include "platform/home_layout.h"

#include <QtCore/QFile>

#include <sys/stat.h>

qint64 DiskUsage::size(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (S_ISLNK(st.st_mode))
        return 0;
    if (S_ISDIR(st.st_mode))
        return walk(path);
    return static_cast<qint64>(st.st_blocks) * 512;
}

qint64 DiskUsage::walk(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (S_ISREG(st.st_mode))
        return static_cast<qint64>(st.st_blocks) * 512;
    // A link is neither measured nor followed, even as the starting point.
    if (!S_ISDIR(st.st_mode))
        return 0;

    WalkOptions options;
    // The walk includes hidden entries, and the hardLinksOnce option is set so a file reached
    // through several hard links is meant to be counted once.
    options.skipHidden = false;
    options.hardLinksOnce = true;
    FileWalker walker(path, std::move(options));
    qint64 total = 0;
    for (const WalkEntry& entry : walker)
        if (entry.isFile())
            total += entry.allocated;
    return total;
}

Volume::Space DiskUsage::volume()
{
    return Volume::space(HomeLayout::home());
}
