#pragma once

#include "platform/volume.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <stop_token>

// How much disk an item takes (allocated blocks, not logical length) and how
// full the home volume is. Stateless, never fails (0 means nothing or
// unreadable), safe from any thread. Callers walking big trees lower their
// thread's I/O priority around the call.
namespace DiskUsage {

// A file's allocated size; a folder's (packages included) through walk();
// 0 for a symbolic link, a missing or an unreadable item.
[[nodiscard]] qint64 size(const QString& path, const std::stop_token& stop = {});

// Allocated size of every regular file at and below path, staying on its file
// system, not following links, counting each hard-linked inode once. Names
// are taken as bytes, so a file whose name is not valid UTF-8 counts like any
// other. Stops between entries when `stop` is requested (the sum is then
// incomplete).
[[nodiscard]] qint64 walk(const QString& path, const std::stop_token& stop = {});

// Capacity and free space of the volume holding the home folder.
[[nodiscard]] Volume::Space volume();

} // namespace DiskUsage
