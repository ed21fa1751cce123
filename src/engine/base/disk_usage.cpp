#include "engine/base/disk_usage.h"

#include "platform/home_layout.h"

#include <QtCore/QFile>

#include <fts.h>
#include <sys/stat.h>

#include <unordered_set>

qint64 DiskUsage::size(const QString& path, const std::stop_token& stop)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (S_ISLNK(st.st_mode))
        return 0;
    if (S_ISDIR(st.st_mode))
        return walk(path, stop);
    return static_cast<qint64>(st.st_blocks) * 512;
}

qint64 DiskUsage::walk(const QString& path, const std::stop_token& stop)
{
    if (path.isEmpty())
        return 0;
    QByteArray native = QFile::encodeName(path);
    char* roots[] = {native.data(), nullptr};
    FTS* tree = ::fts_open(roots, FTS_NOCHDIR | FTS_PHYSICAL | FTS_XDEV, nullptr);
    if (!tree)
        return 0;

    // fts works on the names' bytes, so a folder whose name is not valid
    // UTF-8 is measured like any other.
    // With FTS_XDEV every counted file lives on the root's device, so the
    // inode number alone identifies a hard-linked file.
    std::unordered_set<ino_t> linked;
    qint64 total = 0;
    while (FTSENT* entry = ::fts_read(tree)) {
        if (stop.stop_requested())
            break;
        if (entry->fts_info != FTS_F || !entry->fts_statp)
            continue;
        const struct stat& st = *entry->fts_statp;
        if (st.st_nlink >= 2 && !linked.insert(st.st_ino).second)
            continue;
        total += static_cast<qint64>(st.st_blocks) * 512;
    }
    ::fts_close(tree);
    return total;
}

Volume::Space DiskUsage::volume()
{
    return Volume::space(HomeLayout::home());
}
