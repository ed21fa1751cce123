#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// Reads a small regular file whole. Absent when the path is not a regular
// file (a folder, a pipe, a device), can't be read, or is larger than
// maxBytes, so a hostile file can neither block the reader nor exhaust memory.
// A symbolic link is followed only to a regular file.
namespace SmallFile {

[[nodiscard]] std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

} // namespace SmallFile
