#pragma once

#include "platform/override_slot.h"

#include <functional>

// Links into the desktop's own settings. Linux desktops have no pane that
// grants one application access to folders (permissions are the file
// system's), so nothing can be opened and such controls stay hidden.
namespace SystemPanes {

// The protections' panes turn one of the system's protections on; LoginItems
// lists the apps the user added to start at login.
enum class Pane {
    FolderAccess,
    FullDiskAccess,
    Notifications,
    Gatekeeper,
    FileVault,
    Firewall,
    SecurityUpdates,
    LoginItems,
};

// Whether `pane` can be opened on this desktop: never, here.
[[nodiscard]] bool canOpen(Pane pane);

// Opens `pane` where the desktop has it: through the opener tests put in
// openerSlot(), else nowhere, as no pane can be opened here.
void open(Pane pane);

// Tests put an answer here (the fake answers true).
using Answer = std::function<bool(Pane)>;
OverrideSlot<Answer>& answerSlot();
using ScopedAnswer = ScopedOverride<Answer, &answerSlot>;

using Opener = std::function<void(Pane)>;
OverrideSlot<Opener>& openerSlot();
using ScopedOpener = ScopedOverride<Opener, &openerSlot>;

} // namespace SystemPanes
