#include "model/clutter_scan.h"

#include "engine/clutter_scanner.h"
#include "inspection/media/media_scanner.h"
#include "platform/io_priority.h"

ClutterScan ClutterScan::run(const QStringList& roots, const QDateTime& now)
{
    const IoPriorityScope lowered;
    ClutterScan scan;
    scan.blocked = ClutterScanner::unreadable(roots);
    const QList<LooseFile> files = ClutterScanner::files(roots, kMinFileBytes);
    scan.large = ClutterScanner::large(files, kLargeBytes);
    scan.forgotten = ClutterScanner::forgottenDownloads(files, now);
    scan.duplicates = ClutterScanner::duplicates(files, ClutterScanner::kDuplicateMinBytes);
    scan.media = MediaScanner::report(files);
    return scan;
}
