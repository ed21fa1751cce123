#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The Flatpak apps running for the user, from the folder Flatpak keeps for
// each running instance ($XDG_RUNTIME_DIR/.flatpak/<instance>): its info
// file names the app ([Application] name=), its bwrapinfo.json the process
// started in the sandbox (child-pid). An instance whose files can't be read
// or don't parse is left out. Safe from any thread.
namespace FlatpakInstances {

struct Instance {
    QString appId;
    qint32 pid = 0;
    bool operator==(const Instance&) const = default;
};

// The instances below `folder`, in name order.
[[nodiscard]] QList<Instance> list(const QString& folder);

// $XDG_RUNTIME_DIR/.flatpak, or "" when the runtime folder is unknown.
[[nodiscard]] QString folder();

} // namespace FlatpakInstances
