#pragma once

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
// source replaces ids().
[[nodiscard]] bool anyRuns(const QSet<QByteArray>& programs);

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

} // namespace RunningApps
