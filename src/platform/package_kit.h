#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>

#include <functional>

// Removing an installed package through PackageKit's D-Bus service
// (org.freedesktop.PackageKit on the system bus), which asks for the
// administrator's password with the desktop's own prompt. Nothing else of the
// system is removed with it: no dependency, no package left unneeded. Blocks
// while PackageKit works, with no time-out while the prompt is up: call it
// off the main thread.
namespace PackageKit {

enum class Outcome {
    removed,     // the package is gone
    refused,     // the password was not given, or the user may not remove it
    cancelled,   // cancelled before PackageKit removed anything
    dependents,  // other installed packages need it
    notFound,    // PackageKit knows no installed package of that name
    unavailable, // no PackageKit on this machine
    failed,      // anything else; `detail` holds PackageKit's words
};

struct Result {
    Outcome outcome = Outcome::failed;
    QString detail;
    bool operator==(const Result&) const = default;
};

// Whether the service is running or can be started.
[[nodiscard]] bool available();

// Removes the package `name` (RemovePackages with allow_deps and autoremove
// off). `cancelled` is asked now and then; once it answers true the
// transaction is cancelled, which PackageKit honours before it removes
// anything.
[[nodiscard]] Result remove(const QString& name, const std::function<bool()>& cancelled = {});

// The bus to talk on: "" for the system bus; tests put a private bus's
// address in.
OverrideSlot<QString>& busSlot();
using ScopedBus = ScopedOverride<QString, &busSlot>;

} // namespace PackageKit
