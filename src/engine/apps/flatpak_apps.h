#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// The Flatpak apps of one installation (~/.local/share/flatpak for the user,
// /var/lib/flatpak for all users), read from the installation's own folders:
// app/<id>/current names the branch in use, whose "active" link names the
// deployment folder that holds the app's "metadata" and files. Safe from any
// thread.
namespace FlatpakApps {

// The active deployment folder of the app, or absent when the installation
// has none for it, or its links lead outside the app's own folder, or its
// metadata names another app.
[[nodiscard]] std::optional<QString> deployment(const QString& installation, const QString& id);

// The newest release its AppStream data names ("" when none).
[[nodiscard]] QString version(const QString& deployment, const QString& id);

// The allocated size of the deployment, measured once per deployment folder
// (a new version is a new folder).
[[nodiscard]] qint64 size(const QString& deployment);

// Asks the flatpak tool at `tool` to remove the app from the user's
// installation, or from the system's (which asks for the administrator's
// password); its data stays where it is. Absent when the app is gone
// afterwards; otherwise the reason, in the tool's words when it gave any.
// Blocks: call it off the main thread.
[[nodiscard]] std::optional<QString> uninstall(const QString& tool, const QString& installation, const QString& id,
                                               bool system = false);

} // namespace FlatpakApps
