/*
 * Walks the roots once with disk I/O priority lowered, then derives the large, forgotten,
 * duplicate and media lists from that single file list. A stop during the walk returns only the
 * blocked roots and unreadable files found so far.
 */
#include "model/clutter_scan.h"

#include "engine/clutter/clutter_scanner.h"
#include "inspection/media/media_scanner.h"
#include "platform/io_priority.h"

ClutterScan ClutterScan::run(const QStringList& roots, const QDateTime& now, const std::stop_token& stop)
{
    const IoPriorityScope lowered;
    ClutterScan scan;
    scan.blocked = ClutterScanner::unreadable(roots);
    const QList<LooseFile> files = ClutterScanner::files(roots, kMinFileBytes, stop, &scan.unreadable);
    if (stop.stop_requested())
        return scan;
    scan.large = ClutterScanner::large(files, kLargeBytes);
    scan.forgotten = ClutterScanner::forgottenDownloads(files, now);
    scan.duplicates = ClutterScanner::duplicates(files, ClutterScanner::kDuplicateMinBytes, stop);
    scan.media = MediaScanner::report(files, stop);
    return scan;
}
