#pragma once

#include <QtCore/QString>

// Paths as the confirmation lines show them.
namespace TildePath {

// `path` with a leading `home` written "~": only the whole home folder, itself
// or followed by "/", so "/home/ann" does not shorten "/home/anna/x".
[[nodiscard]] QString shortened(const QString& path, const QString& home);

// The folder that holds `path`, shortened against the current home folder.
[[nodiscard]] QString folderOf(const QString& path);

} // namespace TildePath
