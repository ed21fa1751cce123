#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// Reads a small file whole with plain system calls: files of the disk that an
// outsider may have written (property lists, desktop entries) and the text
// files of /proc and /sys, which are read many times a second and report a
// size of 0. Absent when the path is not a regular file (a folder, a pipe, a
// device), can't be read, or holds more than maxBytes, so a hostile file can
// neither block the reader nor exhaust memory. A symbolic link is followed
// only to a regular file.
namespace SmallFile {

inline constexpr qint64 kDefaultLimit = 64 * 1024;

[[nodiscard]] std::optional<QByteArray> read(const QByteArray& path, qint64 maxBytes = kDefaultLimit);
[[nodiscard]] std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kDefaultLimit);

// The value of a "Key: value" or "key value" line (the first token after the
// key and its separator), absent when no line starts with key.
[[nodiscard]] std::optional<QByteArray> field(const QByteArray& text, const QByteArray& key);

} // namespace SmallFile
