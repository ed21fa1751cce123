#pragma once

#include "engine/junk/finding.h"
#include "engine/junk/place.h"
#include "platform/open_files.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <functional>
#include <stop_token>

// Measures every item the catalog's places locate and turns each non-empty
// one into a Finding.
namespace JunkScanner {

// Called after every measured item with done/total, rising, ending at
// exactly 1; from the scan's threads, one call at a time (never the main
// thread). Not called once a stop is requested.
using Progress = std::function<void(double fraction)>;

// Locates each place's items in order on the calling thread, then measures
// them with at most max(cores, 8) measurements at once, each on a thread whose
// disk I/O priority is lowered for the measurement. Returns the findings,
// largest first, each named there (Finding::nameOf, in the caller's
// language). Blocks until done; call it off the main thread. Never fails.
// A stop request ends the walks between files and returns no findings.
[[nodiscard]] QList<Finding> scan(const QList<Place>& places, const Progress& progress,
                                  const std::stop_token& stop = {}, int cores = QThread::idealThreadCount());

// How many measurements run at once for this many items and cores.
[[nodiscard]] int window(int total, int cores);

// Whether a caches or logs folder belongs to a running app; `running` holds
// the running apps' ids.
[[nodiscard]] bool inUse(const QString& path, const QSet<QString>& running);

// What runs now, read once per scan and once per clean: the running apps'
// ids and the files the user's processes hold open or mapped.
struct Running {
    QSet<QString> apps;
    OpenFiles files;
};
[[nodiscard]] Running readRunning();

// Whether an item of `place` must stay because something running holds it.
// For the caches and logs groups: its app runs (inUse) or a process holds a
// file at or below it; for the messaging group and the tool caches, which
// share the cache folder, the latter. Whether the app of another place runs
// is left to the place's busy function.
[[nodiscard]] bool held(const Place& place, const QString& path, const Running& running);

// Whether an item of `place` is in use now by any sign: held, or the place's
// own busy reading (an emulator holding its device, a chat app running). The
// one test both the scan and every move make, so nothing the scan would mark
// in use moves because it started after the scan.
[[nodiscard]] bool inUseNow(const Place& place, const QString& path, const Running& running);

// Folder names apps use in the caches and logs folders instead of their id,
// mapped to that id (exact, case-sensitive).
[[nodiscard]] const QHash<QString, QString>& aliases();

} // namespace JunkScanner
