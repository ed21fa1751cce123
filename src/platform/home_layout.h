#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Where the home-relative places of the app are on this machine, one table:
// - the personal folders (Downloads, Desktop, Documents, Movies, Music,
//   Pictures) resolve to the XDG user folders, localised names included;
// - "Library/Caches" resolves to the XDG cache folder (~/.cache);
// - ".Trash" resolves to the desktop's Trash of the home folder
//   ($XDG_DATA_HOME/Trash, items in files/, their records in info/);
// - ".local/state" resolves to the XDG state folder ($XDG_STATE_HOME,
//   ~/.local/state when unset or not absolute);
// - every other relative path (Library/Logs, Library/Developer/..., .npm,
//   ...) stays literal below the home folder.
// The quarantine lives in the app's data folder. The home folder and the XDG
// folders are read on every call, so tests can point HOME elsewhere.
namespace HomeLayout {

[[nodiscard]] QString home();

// The absolute path of a home-relative path such as "Downloads",
// "Movies/Clips", "Library/Caches/org.example" or ".Trash/files".
[[nodiscard]] QString resolve(const QString& relative);

// The six personal folders, in the order Downloads, Desktop, Documents,
// Movies, Music, Pictures, as absolute paths.
[[nodiscard]] QStringList personalFolders();

// The relative names of the personal folders, in the same order.
[[nodiscard]] const QStringList& personalNames();

// The user's cache folder ("Library/Caches" above).
[[nodiscard]] QString cacheFolder();
// The app's own cache folder, inside the user's cache folder.
[[nodiscard]] QString ownCacheFolder();
// The home folder's Trash (".Trash" above).
[[nodiscard]] QString trashFolder();
// The user's state folder (".local/state" above), where programs keep their
// logs and history.
[[nodiscard]] QString stateFolder();

// The app's quarantine folder.
[[nodiscard]] QString quarantineRoot();

} // namespace HomeLayout
