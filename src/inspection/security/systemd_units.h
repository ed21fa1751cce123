#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What systemd would do with a unit of the machine, read from its unit
// folders below MachineRoot (never by asking systemd).
namespace SystemdUnits {

// How systemd loads a unit.
enum class Load {
    notFound, // no unit folder names it
    masked,   // it is a link to /dev/null, or an empty file
    fails,    // its file can't be opened (a dangling link, a loop of aliases)
    loads,
};

// How systemd loads `unit`: the first of its unit folders, in systemd's own
// order, that names it decides. There a link that stays among the unit
// folders is an alias (one to the same name counts for nothing, one to
// another name stands for that unit); anything else, a link leading out of
// them too, is the unit's file. Absent when that can't be told here (a
// folder or file this user may not read).
[[nodiscard]] std::optional<Load> load(const QString& unit);

// What becomes of a timer and the service it starts.
enum class Schedule {
    none,    // systemd has no such timer here
    runs,    // enabled, and both units load
    stopped, // not enabled, or a unit masked or broken
};

// Whether systemd starts `service` through `timer`: the timer enabled (a
// link of its name in a *.wants or *.requires folder of any unit folder) and
// both units loading. Absent when that can't be told here.
[[nodiscard]] std::optional<Schedule> timer(const QString& timer, const QString& service);

// Whether the unit is enabled in one of `folders` (machine-wide unit
// folders): a link of its name in one of their *.wants or *.requires
// folders. Absent when none of them can be listed.
[[nodiscard]] std::optional<bool> wanted(const QString& unit, const QStringList& folders);

} // namespace SystemdUnits
