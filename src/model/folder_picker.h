#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// What the folder chooser shows.
struct FolderRequest {
    // The confirming button.
    QString prompt;
    // The line shown above the folders.
    QString message;
    // The folder shown first; empty: the chooser's own choice.
    QString start;

    bool operator==(const FolderRequest&) const = default;
};

// Called once, on the main thread: the chosen folder, or absent when the user
// cancelled.
using FolderChosen = std::function<void(std::optional<QString> folder)>;

// Shows a chooser of folders (not files; new folders may be made) and returns
// at once, without running an event loop of its own; the answer comes later
// through `chosen`. The shell supplies one built on its file dialog.
using FolderPicker = std::function<void(const FolderRequest& request, FolderChosen chosen)>;
