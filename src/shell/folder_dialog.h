#pragma once

#include "model/folder_picker.h"

#include <functional>

class QWidget;

// The model's folder picker over Qt's file dialog: folders only, opening at
// the request's folder, the prompt on the accept button and the message as
// its title, modal to the window, never a nested event loop. Each request
// is answered exactly once; one that comes while a dialog is open is
// answered at once with no folder.
[[nodiscard]] FolderPicker makeFolderPicker(std::function<QWidget*()> window);
