#pragma once

#include "engine/junk/place.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The known places that can be cleaned. Relative paths resolve through
// HomeLayout: the personal folders follow the XDG user folders, everything
// else stays literal below the home folder.
namespace Catalog {

// The thirteen places in order, built anew on every call with the texts of
// the current language. Nothing is read from disk until a place's locate
// function runs. Places that only another system's tools fill (its IDE's
// builds, archives and device support, its mail app's attachment copies,
// its phone backups) have no folder here and are not in the list: no text
// names a facility this system lacks. Its developers' device simulators are
// the Android emulator's virtual devices.
[[nodiscard]] QList<Place> all();

// For each home-relative path in order, its absolute path when something
// exists there.
[[nodiscard]] QStringList existing(const QStringList& relative);

// The name shown for a cache or log folder: a folder named like an app id
// (it contains a ".") shows the installed app's name; otherwise, or when no
// app has that id, the folder's own name.
[[nodiscard]] QString displayName(const QString& path);

// Folder names of the system's own services, skipped in caches and logs.
[[nodiscard]] const QSet<QString>& appleServiceCaches();
// Cache-folder names of developer tools: the tool-caches place, kept out of
// the caches place.
[[nodiscard]] const QSet<QString>& toolCaches();

} // namespace Catalog
