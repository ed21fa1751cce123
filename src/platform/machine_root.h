#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>

// Where the machine-wide folders are read from. On a real machine that is the
// file-system root; tests point it at a temporary folder so that fixtures can
// stand in for folders such as /Library/LaunchAgents or /etc/xdg/autostart.
namespace MachineRoot {

// The path on this machine of a machine-wide absolute path.
[[nodiscard]] QString resolve(const QString& absolute);

OverrideSlot<QString>& rootSlot();

// Reads machine-wide folders below the given root while it lives.
using Scoped = ScopedOverride<QString, &rootSlot>;

} // namespace MachineRoot
