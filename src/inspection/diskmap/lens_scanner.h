#pragma once

#include "inspection/diskmap/disk_node.h"

#include <QtCore/QString>

#include <functional>
#include <stop_token>

// Measures a folder into the tree the disk map draws: `depth` levels of
// listed folders, each with at most 14 children (largest first, equal sizes in
// name order) and an "Others (n)" node for the rest; a folder below the last
// level is one leaf sized as a whole. Holds no state; nothing fails outward:
// what can't be read counts 0 bytes.
namespace LensScanner {

// Called with each listed folder's name before it is listed, from several
// worker threads at once.
using Progress = std::function<void(const QString& name)>;

// Blocks until the whole tree is measured; run it off the main thread. The
// walk's threads lower their disk I/O and processor priority. A stop request
// ends the walk early; the tree it returns then is incomplete.
[[nodiscard]] DiskNodePtr map(const QString& path, int depth, const Progress& progress = {},
                              const std::stop_token& stop = {});

// The most children a listed folder keeps before folding the rest.
inline constexpr int kMaxChildren = 14;

} // namespace LensScanner
