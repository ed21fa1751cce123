#pragma once

#include <QtCore/QFile>
#include <QtCore/QtGlobal>

#include <memory>

// Reading the descriptors the module is given: the libraries never open the
// files themselves, so the opener's choices (no access-time update) hold.
namespace OpenFile {

// A device that reads `fd` from its start, for Qt's image readers, which
// then tell the format by the content; null when it can't be read. The
// descriptor stays open.
[[nodiscard]] std::unique_ptr<QFile> device(int fd);

// Up to `size` bytes from `offset`, without moving the descriptor's offset;
// the count read, or -1 on an error.
[[nodiscard]] qint64 readAt(int fd, qint64 offset, void* into, qint64 size);

// The size of the file behind `fd`; -1 when it can't be told.
[[nodiscard]] qint64 sizeOf(int fd);

} // namespace OpenFile
