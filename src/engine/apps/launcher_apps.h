#pragma once

#include "engine/apps/installed_app.h"
#include "engine/apps/package_records.h"

#include <QtCore/QByteArray>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The applications the desktop's launcher shows, with what each one is:
// launcher entries (.desktop files of Type=Application, neither NoDisplay nor
// Hidden) of the XDG data folders, the user's first, a user entry hiding a
// system one of the same id; plus the AppImages of ~/Applications that have
// no entry. Entries are only read: nothing they name is ever run. Safe from
// any thread; measures Flatpak deployments (once each) and AppImages.
namespace LauncherApps {

// Where everything is read from.
struct Places {
    QString home;
    QString dataHome;   // ~/.local/share
    // The system's data folders, in order, after the user's exported
    // Flatpaks: XDG_DATA_DIRS, plus the Flatpak and Snap folders it misses.
    QStringList dataDirs;
    // What the machine-wide paths below sit under ("" on a real machine),
    // so dpkg's records can name entries by their real path.
    QString systemRoot;
    QString dpkgInfo;      // /var/lib/dpkg/info
    QString dpkgStatus;    // /var/lib/dpkg/status
    QString snapMounts;    // /snap
    QString snapFiles;     // /var/lib/snapd/snaps
    QString snapEntries;   // /var/lib/snapd/desktop
    QString userFlatpak;   // ~/.local/share/flatpak
    QString systemFlatpak; // /var/lib/flatpak
    QString flatpakTool;   // /usr/bin/flatpak
    QString snapTool;      // /usr/bin/snap
    QString appImages;     // ~/Applications

    // This machine's places, read from the environment on every call.
    [[nodiscard]] static Places current();
};

// The apps, in folder order and, within a folder, in name order. Without
// `measure`, the sizes of packages and Flatpaks and the last use are left
// out (a quick listing to recognise running apps by).
[[nodiscard]] QList<InstalledApp> list(const Places& places, bool measure = true);

// The program an Exec line starts: its first word (after "env" and its
// NAME=value words), as an absolute path; a bare name is looked up in PATH.
// Absent when there is none or it is a relative path.
[[nodiscard]] std::optional<QString> program(const QString& exec);

// The paths a process of the app runs as when it is that app: the program
// its entry starts and that file's real path, each only when it is the app's
// own. A Debian package's app owns its package's files; any other app owns
// what no package lists. A shared interpreter or shell (/usr/bin/python3,
// /bin/sh) is another package's program and is never one.
[[nodiscard]] QList<QByteArray> ownPrograms(const InstalledApp& app, const PackageRecords::EntryOwners& owners);

} // namespace LauncherApps
