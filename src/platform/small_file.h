#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// Reads small files whole with plain system calls: the text files of /proc
// and /sys, read many times a second, and small files of the home folder or
// the system. Absent when the path is not a regular file (a folder, a pipe, a
// device), can't be read, or holds more than maxBytes, so a hostile file can
// neither block the reader nor exhaust memory. A symbolic link is followed
// only to a regular file. The files of /proc and /sys, which state no size,
// are read to their end.
namespace SmallFile {

inline constexpr qint64 kDefaultMaxBytes = 256 * 1024;

[[nodiscard]] std::optional<QByteArray> read(const QByteArray& path, qint64 maxBytes = kDefaultMaxBytes);
[[nodiscard]] std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kDefaultMaxBytes);
// The same for a path relative to an open folder (a descriptor), for readers
// that visit many files of one folder and would otherwise have the kernel walk
// the whole path each time.
[[nodiscard]] std::optional<QByteArray> readAt(int folder, const char* relative,
                                               qint64 maxBytes = kDefaultMaxBytes);

// The value of a "Key: value" or "key value" line (the first token after the
// key and its separator), absent when no line starts with key.
[[nodiscard]] std::optional<QByteArray> field(const QByteArray& text, const QByteArray& key);

} // namespace SmallFile
