#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Reads the small text files of /proc and /sys with plain system calls: these
// are read many times a second and a QFile per read costs more than the read.
namespace SmallFile {

// The whole contents, at most maxBytes; absent when it can't be opened or read.
[[nodiscard]] std::optional<QByteArray> read(const QByteArray& path, qsizetype maxBytes = 64 * 1024);
[[nodiscard]] std::optional<QByteArray> read(const QString& path, qsizetype maxBytes = 64 * 1024);

// The value of a "Key: value" or "key value" line (the first token after the
// key and its separator), absent when no line starts with key.
[[nodiscard]] std::optional<QByteArray> field(const QByteArray& text, const QByteArray& key);

} // namespace SmallFile
