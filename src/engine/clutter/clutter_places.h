#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The fixed places of the personal-files walk, shared by the clutter scanner,
// the junk scanner and the stale-project finder. Built on each call from the
// current home folder (tables of names are built once).
namespace ClutterScanner {

// The six personal folders walked, in order: Downloads, Desktop, Documents,
// Movies, Music, Pictures (the XDG user folders on this machine).
[[nodiscard]] QStringList roots();

// Folder names never entered (exact, case-sensitive).
[[nodiscard]] const QSet<QString>& toolFolders();

// Folders that media applications manage themselves; never entered.
// Absolute, cleaned paths below the current home folder.
[[nodiscard]] QSet<QString> managedLibraries();

// Names whose presence marks a folder as the root of a software project, in
// the order they are looked for.
[[nodiscard]] const QStringList& projectMarkers();

} // namespace ClutterScanner
