#pragma once

// Whether the app may read the protected parts of the home folder, and the
// system's settings panes where the user grants that.
namespace DiskAccess {

enum class Pane { FullDiskAccess, FilesAndFolders };

// Linux has no such permission: every folder the user can read, the app can
// read too, so access is always granted.
[[nodiscard]] bool fullDiskAccess();

// Opens the pane. Linux has no such pane, so no link to it can be formed and
// nothing opens.
void openSettings(Pane pane);

} // namespace DiskAccess
