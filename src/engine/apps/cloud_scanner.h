#pragma once

#include "engine/apps/cloud_file.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

// Finds cloud-drive files whose full local copy is the current version, and
// drops local copies that are safely stored in the cloud. Nothing here goes
// through the quarantine and nothing is deleted: an evicted file stays in the
// cloud and downloads again when opened. Stateless; never fails.
namespace CloudScanner {

// The smallest local copy the app lists.
inline constexpr qint64 kMinBytes = 50'000'000;

// The cloud drive folder: "Library/Mobile Documents" in the home folder.
[[nodiscard]] QString drive();

// Whether this machine keeps a cloud drive whose local copies can be dropped;
// when it doesn't, there is nothing to scan or free. Reads no disk.
[[nodiscard]] bool driveHere();

// The downloaded, current items below root (hidden names skipped, a package
// counted as one item with its whole tree) whose local size is at least
// minBytes, largest first; items of equal size keep the walk's order.
// Unreadable folders and items are passed over. Walks the disk: call it off
// the main thread with the I/O priority lowered.
[[nodiscard]] QList<CloudFile> downloaded(qint64 minBytes, const QString& root);

// Drops the local copy of each item that is uploaded, has no unresolved
// conflicts and is not uploading; returns, in input order, the paths whose
// local copies were dropped. An item whose state can't be read is left alone.
[[nodiscard]] QStringList evict(const QStringList& paths);

} // namespace CloudScanner
