#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Readings kept between runs in the app's cache folder, one file per name:
// a payload saved under a key that says what it was read from. A file is
// written aside and renamed over the old one, and read back only whole: one
// of another key, of another format, cut short, changed by a byte, not the
// user's own or writable by others is absent, never trusted. Safe from any
// thread.
namespace CacheFile {

// The payload saved under `name` for `key`; absent when there is none or it
// does not read back whole.
[[nodiscard]] std::optional<QByteArray> read(const QString& name, const QByteArray& key);

// Saves the payload under `name` for `key`, replacing what was saved; false
// when it could not be written.
bool write(const QString& name, const QByteArray& key, const QByteArray& payload);

// Where the file of that name is.
[[nodiscard]] QString path(const QString& name);

} // namespace CacheFile
