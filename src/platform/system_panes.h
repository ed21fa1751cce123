#pragma once

#include "platform/override_slot.h"

#include <functional>

// Links into the desktop's own settings. Linux desktops have no pane that
// grants one application access to folders (permissions are the file
// system's), so nothing can be opened and such controls stay hidden.
namespace SystemPanes {

enum class Pane { FolderAccess, FullDiskAccess };

// Whether `pane` can be opened on this desktop: never, here.
[[nodiscard]] bool canOpen(Pane pane);

// Tests put an answer here (the fake answers true).
using Answer = std::function<bool(Pane)>;
OverrideSlot<Answer>& answerSlot();
using ScopedAnswer = ScopedOverride<Answer, &answerSlot>;

} // namespace SystemPanes
