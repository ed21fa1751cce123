#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

// The systemd services switched on to start on their own: the links in the
// "*.wants" folders of the user's units (~/.config/systemd/user), of every
// user's (/etc/systemd/user) and of the system's (/etc/systemd/system). A
// timer, socket or path unit stands for the service it starts; an instance
// ("getty@tty1.service") is read from its template with the instance filled
// in. Unit files are looked for in /etc, /usr/lib and /lib, drop-ins applied.
// Targets, masked units and other unit types are not items. Each item is
// presented as the dictionary a launch-agent property list would hold:
//   "Label"            the unit's name as linked
//   "ProgramArguments" the first ExecStart= split into arguments, its
//                      "-@:+!" prefixes removed, specifiers filled in
//   "RunAtLoad"        true
// Only read: no unit is ever started, stopped or asked about.
namespace SystemdUnits {

enum class Scope { user, allUsers, system };

struct Entry {
    QString path;     // the link in the .wants folder, on this machine
    Scope scope = Scope::user;
    QString unitFile; // the service's unit file (a machine-wide path, or one in the home folder); "" when none
    QVariantMap dictionary;
    bool operator==(const Entry&) const = default;
};

// The user's own unit folder ($XDG_CONFIG_HOME/systemd/user), read on each
// call.
[[nodiscard]] QString userFolder();

// The links other than those in `wantsFolder` that switch on the unit `name`
// for this user: in the "*.wants" and "*.requires" folders of the user's own
// unit folder and of every user's (/etc/systemd/user and the packages'
// folders, read below MachineRoot and named as the system names them).
[[nodiscard]] QStringList linksElsewhere(const QString& name, const QString& wantsFolder);

// The user's, then every user's, then the system's; each by .wants folder
// and link name. An every-user unit the user masked in their own folder is
// not listed.
[[nodiscard]] QList<Entry> read();

// An ExecStart= value split into arguments: blanks separate, single and
// double quotes group, a backslash escapes the next character.
[[nodiscard]] QStringList splitCommand(const QString& line);

} // namespace SystemdUnits
