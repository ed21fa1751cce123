#pragma once

#include "engine/apps/installed_app.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// How an app leaves the machine, and removing those that the system's own
// package tools remove: a Debian package through PackageKit, a Snap with
// snap, a Flatpak of every user with flatpak. Each asks for the
// administrator's password with the desktop's prompt. Safe from any thread;
// remove() blocks while the tools work.
namespace AppRemoval {

enum class Way {
    trash,         // the app's own files go to the Trash
    userFlatpak,   // flatpak uninstall --user
    package,       // PackageKit removes the Debian package
    snap,          // snap remove
    systemFlatpak, // flatpak uninstall --system
    none,          // nothing here can remove it
};

struct Plan {
    Way way = Way::trash;
    // The tool, or PackageKit, is there to do it.
    bool possible = true;
    // Installed packages that need the app's package (dpkg's records): while
    // there are any, nothing is removed.
    QStringList dependents;
    // What the user can run instead, where it can't be done here.
    QString command;
    bool operator==(const Plan&) const = default;
};

[[nodiscard]] Way wayOf(const InstalledApp& app);

// Reads dpkg's records and asks whether PackageKit is there.
[[nodiscard]] Plan plan(const InstalledApp& app);

// Has the system remove a package, Snap or Flatpak of every user. Absent when
// it is gone; otherwise why not, in the current language, ending in what
// became of it ("Nothing was changed."). `cancelled` is asked while
// PackageKit waits.
[[nodiscard]] std::optional<QString> remove(const InstalledApp& app, const std::function<bool()>& cancelled = {});

} // namespace AppRemoval
