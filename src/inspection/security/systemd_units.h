#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What systemd would do with a unit of the machine, read from its unit
// folders below MachineRoot (never by asking systemd).
namespace SystemdUnits {

// Whether systemd starts this timer: its unit is there, not masked (a link
// to /dev/null or an empty file in the first folder that names it, /etc and
// /run before the vendor folders), and enabled (a link of its name in one of
// the *.wants or *.requires folders). Absent when no folder holds the unit:
// systemd has no such timer here.
[[nodiscard]] std::optional<bool> timerRuns(const QString& unit);

// Whether the unit is enabled in one of `folders` (machine-wide unit
// folders): a link of its name in one of their *.wants or *.requires
// folders. Absent when none of them can be listed.
[[nodiscard]] std::optional<bool> wanted(const QString& unit, const QStringList& folders);

} // namespace SystemdUnits
