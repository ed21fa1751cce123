#pragma once

#include "platform/override_slot.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// Where the machine-wide folders are read from. On a real machine that is the
// file-system root; tests point it at a temporary folder so that fixtures can
// stand in for folders such as /etc, /var/lib/dpkg or /sys.
namespace MachineRoot {

// The path on this machine of a machine-wide absolute path.
[[nodiscard]] QString resolve(const QString& absolute);

// The machine-wide path that `absolute` names once every symbolic link on
// the way is followed, each inside the root: an absolute target starts again
// at the root and ".." never climbs above it. Absent for a relative path or
// a loop of links; a missing part ends the walk with the rest kept as written.
[[nodiscard]] std::optional<QString> followLinks(const QString& absolute);

// A small file of the machine (SmallFile::read), its links followed inside
// the root.
[[nodiscard]] std::optional<QByteArray> read(const QString& absolute, qint64 maxBytes);

OverrideSlot<QString>& rootSlot();

// Reads machine-wide folders below the given root while it lives.
using Scoped = ScopedOverride<QString, &rootSlot>;

} // namespace MachineRoot
