#pragma once

// The desktop's settings panes (notifications, file access). This desktop
// offers no stable way to open one, so callers hide the controls that would.
namespace SystemPanes {

enum class Pane { Notifications, FolderAccess, FullDiskAccess };

[[nodiscard]] bool canOpen(Pane pane = Pane::Notifications);

// Opens the pane; false (and nothing happens) where it cannot.
bool open(Pane pane);

} // namespace SystemPanes
