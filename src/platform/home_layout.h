#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Where the home-relative places of the app are on this machine. The personal
// folders (Downloads, Desktop, Documents, Movies, Music, Pictures) resolve to
// the XDG user folders, localised names included; every other relative path
// (Library/..., .Trash, .npm, ...) stays literal below the home folder.
// The home folder is read on every call, so tests can point HOME elsewhere.
namespace HomeLayout {

[[nodiscard]] QString home();

// The absolute path of a home-relative path such as "Downloads",
// "Movies/Clips" or "Library/Caches".
[[nodiscard]] QString resolve(const QString& relative);

// The six personal folders, in the order Downloads, Desktop, Documents,
// Movies, Music, Pictures, as absolute paths.
[[nodiscard]] QStringList personalFolders();

// The relative names of the personal folders, in the same order.
[[nodiscard]] const QStringList& personalNames();

// The app's quarantine folder.
[[nodiscard]] QString quarantineRoot();

} // namespace HomeLayout
