#pragma once

#include "platform/kernel_mounts.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

// One running application of the user's session: a systemd unit the desktop
// started for it, and every process inside that unit's control group.
struct AppScope {
    QString unit;       // "app-gnome-org.gnome.Calculator-4711.scope"
    QString appId;      // "org.gnome.Calculator": the name of its .desktop file
    QList<qint32> pids; // the unit's processes, its sub-groups included
    bool operator==(const AppScope&) const = default;
};

// The applications running for one user, read from the systemd app units
// below the user's manager (<sys>/fs/cgroup/user.slice/user-<uid>.slice/
// user@<uid>.service, in the unified, hybrid or legacy layout). Nothing is
// read from another process's environment or memory. Safe from any thread.
namespace AppScopes {

// The application id of an app unit name, absent for any other unit:
// app[-<launcher>]-<id>-<random>.scope and app[-<launcher>]-<id>[@<random>].service,
// with the unit escapes (\x2d) undone. Absent too when the name is ambiguous
// (a "-" inside the id left unescaped), when an escape is malformed, and when
// the id could name a path ("/", a leading ".").
[[nodiscard]] std::optional<QString> appIdOfUnit(const QString& unit);

// The app units that still hold processes below one control-group folder
// (searched a few slices deep), in the order of their names; empty when the
// folder can't be read.
[[nodiscard]] QList<AppScope> listBelow(const QString& cgroup);

// The user's app units; empty when the tree is absent (no systemd user
// session).
[[nodiscard]] QList<AppScope> list(quint32 uid, const KernelMounts& roots = {});
[[nodiscard]] QList<AppScope> list();

// The Snap a unit belongs to, absent for any other unit: snapd runs each
// app of a Snap in snap.<snap>.<app>-<random>.scope, its services in
// snap.<snap>.<app>.service ("snap.telegram-desktop.telegram-desktop-
// 1c2b….scope" gives "telegram-desktop").
[[nodiscard]] std::optional<QString> snapOfUnit(const QString& unit);

// The Snaps with a unit that still holds processes anywhere in the user's
// slice (user-<uid>.slice, its manager's slices included): snapd puts them
// in the user's manager or, without one, beside it. Empty when the tree is
// absent.
[[nodiscard]] QSet<QString> snaps(quint32 uid, const KernelMounts& roots = {});

} // namespace AppScopes
