#pragma once

#include "platform/kernel_mounts.h"
#include "platform/override_slot.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

// The applications running now for the current user, as application ids
// (desktop-file ids without ".desktop", such as "org.mozilla.firefox").
// Read from the systemd units the desktop starts each app in
// (app-<launcher>-<id>-<n>.scope, app-flatpak-<id>-<n>.scope, ...) through
// AppScopes, never from another process's memory or environment. Safe from
// any thread.
namespace RunningApps {

[[nodiscard]] QSet<QString> ids();

// Whether a process of the current user runs one of these programs
// (absolute paths, as /proc/<pid>/exe names them). Always false while a test
// source replaces ids() and no machine is set.
[[nodiscard]] bool anyRuns(const QSet<QByteArray>& programs);

// What tells that one app runs, by any sign a Linux desktop gives.
struct AppSigns {
    // Its desktop ids: the systemd app units the desktop starts it in, its
    // Flatpak instances.
    QSet<QString> ids;
    // Its Snap names: the snap.<name>.* units snapd starts it in.
    QSet<QString> snaps;
    // Its programs' file names, as a process's program path ends
    // ("telegram-desktop"): started from a terminal, a tarball or a script,
    // the app gets no unit of its own.
    QSet<QByteArray> programs;
};

// Whether the app runs for the current user by any of its signs: ids(), a
// Flatpak instance, a Snap unit, a process running one of its programs.
// While a test source replaces ids() and no machine is set (machineSlot),
// only those ids count.
[[nodiscard]] bool runs(const AppSigns& app);

// The ids of the app units below one cgroup folder (searched a few levels
// deep). Empty when the folder can't be read.
[[nodiscard]] QSet<QString> idsBelow(const QString& cgroupRoot);

// The application id a systemd unit name carries, or absent when the unit is
// not an app unit ("app-gnome-org.gnome.Terminal-4812.scope" gives
// "org.gnome.Terminal"); the rules of AppScopes::appIdOfUnit.
[[nodiscard]] std::optional<QString> idFromUnit(const QString& unit);

using Source = std::function<QSet<QString>()>;
// Replaces where ids() reads from (tests); an empty source restores the
// system's list.
void setSource(Source source);

// Where the process table and the control groups are read from while set
// (tests point it at trees laid out like /proc and /sys); absent: the
// machine's own.
OverrideSlot<std::optional<KernelMounts>>& machineSlot();
using ScopedMachine = ScopedOverride<std::optional<KernelMounts>, &machineSlot>;

} // namespace RunningApps
