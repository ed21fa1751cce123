#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

// Programs that start on their own at login: the XDG autostart entries of the
// user (~/.config/autostart) and of all users (/etc/xdg/autostart). Each entry
// is presented as the dictionary a launch-agent property list would hold:
//   "Label"            the desktop-file id (the file name)
//   "ProgramArguments" the Exec line split into arguments, field codes dropped,
//                      a bare program name looked up in PATH (machine-wide
//                      folders below MachineRoot)
//   "RunAtLoad"        true
//   "Disabled"         true for X-GNOME-Autostart-enabled=false
// A user entry with the same file name hides the all-users one. An entry
// hidden from the session (Hidden=true, or OnlyShowIn/NotShowIn ruling out
// every desktop of XDG_CURRENT_DESKTOP) is not listed.
namespace AutostartEntries {

struct Entry {
    QString path; // the .desktop file
    bool allUsers = false;
    QVariantMap dictionary;
    QString name;   // its Name, empty when it has none
    QString nameEs; // its Name[es], empty when it has none
    // The name to show: the Spanish one in Spanish when there is one, else
    // Name, else the file name ("Label"); on one line.
    [[nodiscard]] QString displayName(bool spanish) const;
    bool operator==(const Entry&) const = default;
};

// The user's own autostart folder ($XDG_CONFIG_HOME/autostart), read on each
// call.
[[nodiscard]] QString userFolder();

// The all-users entry of that file name, as a path on this machine (below
// MachineRoot), whether or not anything is there.
[[nodiscard]] QString allUsersPath(const QString& fileName);

// An entry for the user's own folder that hides the all-users one of the same
// file name (Hidden=true), so that one no longer starts for this user.
[[nodiscard]] QByteArray hidingEntry(const QString& fileName);

// User entries first, then the all-users ones, each folder by file name.
[[nodiscard]] QList<Entry> read();

// The keys of the [Desktop Entry] group of a desktop file, with string
// escapes (\s \n \t \r \\) decoded; absent when the file cannot be read or has
// no such group. Localised keys ("Name[es]") are kept under their full name.
[[nodiscard]] std::optional<QMap<QString, QString>> readDesktopEntry(const QString& path);

// An Exec value split by the Desktop Entry quoting rules: arguments separated
// by blanks, double quotes around an argument, \" \` \$ \\ inside quotes,
// "%%" for a percent sign, and every field code (%f, %U, %i, ...) dropped.
[[nodiscard]] QStringList splitExec(const QString& exec);

} // namespace AutostartEntries
