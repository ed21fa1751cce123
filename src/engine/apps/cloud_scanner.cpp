/*
 * Finds and evicts cloud-drive local copies by asking Ubiquity about each item's sync state.
 * `downloaded` walks the tree with FileWalker, keeps files and packages whose local copy is
 * current, sizes them, and sorts them largest first. `evict` reads each path's upload state again
 * just before dropping its copy, so it decides on the state at that moment rather than at scan
 * time. The two functions share no state.
 */
#include "engine/apps/cloud_scanner.h"

#include "engine/base/disk_usage.h"
#include "platform/file_walker.h"
#include "platform/home_layout.h"
#include "platform/ubiquity.h"

#include <algorithm>

QString CloudScanner::drive()
{
    return HomeLayout::resolve(QStringLiteral("Library/Mobile Documents"));
}

bool CloudScanner::driveHere()
{
    return Ubiquity::hasDrive();
}

QList<CloudFile> CloudScanner::downloaded(qint64 minBytes, const QString& root)
{
    QList<CloudFile> kept;
    WalkOptions options;
    options.skipHidden = true;
    FileWalker walk(root, options);
    if (!walk.opened())
        return kept;
    while (const WalkEntry* entry = walk.next()) {
        // A package is a directory the walker flags as one; it is reported as a single item, like
        // a file.
        const bool package = entry->isDirectory() && entry->package;
        // No path names an entry whose name is not valid UTF-8: nothing to ask
        // the drive about, nothing to evict.
        if ((!entry->isFile() && !package) || entry->invalidName)
            continue;
        const QString path = entry->pathString();
        const auto item = Ubiquity::item(path);
        if (!item || !item->ubiquitous || item->download != Ubiquity::Download::current)
            continue;
        qint64 bytes = 0;
        if (package) {
            // Skipping the descendants keeps a package's inner files from being listed again as
            // separate items; DiskUsage::size then measures the whole tree at once.
            walk.skipDescendants();
            bytes = DiskUsage::size(path);
        } else {
            // The drive's own allocated size is preferred; the walker's figure is used only when
            // the drive reports none.
            bytes = item->allocated.value_or(entry->allocated);
        }
        if (bytes < minBytes)
            continue;
        kept.append(CloudFile{
            .url = path,
            .bytes = bytes,
            .lastOpened = QDateTime::fromMSecsSinceEpoch(entry->accessedMs, Qt::UTC),
        });
    }
    // A stable sort keeps the walk's order among equal sizes: two 60 MB files stay in the order
    // they were found.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CloudFile& a, const CloudFile& b) { return a.bytes > b.bytes; });
    return kept;
}

QStringList CloudScanner::evict(const QStringList& paths)
{
    QStringList evicted;
    for (const QString& path : paths) {
        const auto state = Ubiquity::upload(path);
        if (!state)
            continue;
        // `uploaded` must be exactly true, while `conflicts` and `uploading` block eviction only
        // when they are true.
        const bool safe = state->uploaded == true && state->conflicts != true && state->uploading != true;
        if (safe && Ubiquity::evict(path))
            evicted.append(path);
    }
    return evicted;
}
