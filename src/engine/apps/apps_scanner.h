#pragma once

#include "engine/apps/installed_app.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

// The installed applications (what the desktop's launcher shows: packages,
// Snaps, Flatpaks, AppImages and the user's own apps), what each left in the
// user's folders, and uninstalling one by sending it and the chosen leftovers
// to the Trash (not the quarantine: the Trash is the way back; a user's
// Flatpak is removed by Flatpak, its data going to the Trash as leftovers).
// Stateless; safe from any thread. Listing, reading and the leftover search
// never fail: what can't be read is missing from the results.
namespace AppsScanner {

// Something an app left in the user's folders.
struct Leftover {
    QString url;
    // It may hold the user's own documents or data.
    bool personalData = false;
    bool operator==(const Leftover&) const = default;
};

inline size_t qHash(const Leftover& l, size_t seed = 0) noexcept
{
    return qHashMulti(seed, l.url, l.personalData);
}

struct Uninstalled {
    // The allocated bytes of the items that went to the Trash.
    qint64 bytes = 0;
    // The app itself is gone: in the Trash, or removed by the system's tools
    // (a leftover may still have stayed).
    bool appTrashed = false;
    // The first item the Trash refused, in the current language; absent when
    // everything went.
    std::optional<QString> error;
    bool operator==(const Uninstalled&) const = default;
};

// An app whose name is none of these may have name-based leftovers.
[[nodiscard]] const QSet<QString>& reservedNames();

// The home folder (read on every call).
[[nodiscard]] QString home();

// The apps of the launcher (LauncherApps), largest first; equal sizes keep
// the listing order. Measures the apps: call it off the main thread.
[[nodiscard]] QList<InstalledApp> installed();

// One bundle, or absent when it is not an app bundle with an identifier.
[[nodiscard]] std::optional<InstalledApp> read(const QString& path);

// Some running application has exactly the app's identifier.
[[nodiscard]] bool isRunning(const InstalledApp& app);

// The apps, in order, that are not Apple's and were last used more than 90
// days before now. An app with no last-used date is never in it.
[[nodiscard]] QList<InstalledApp> unused(const QList<InstalledApp>& apps, const QDateTime& now);

// Whether an identifier may be searched for at all.
[[nodiscard]] bool isBundleIdentifier(const QString& id);

// Whether a string can safely be used as one path component.
[[nodiscard]] bool isPlainComponent(const QString& s);

// What the app left in home's XDG config, data and cache folders: fixed
// places named after its identifier (and its name, when that is
// distinctive), a Flatpak's ~/.var/app folder, its autostart entries, and an
// AppImage's launcher entry and icons. Nothing for the system's apps or for
// an identifier shared with another installed app; nothing named after an
// identifier that isn't a plain reverse-domain one.
[[nodiscard]] QList<Leftover> leftovers(const InstalledApp& app, const QList<InstalledApp>& installed,
                                        const QString& home);

// The machine-wide support items of the app: the entries of the system's
// and users' systemd units, the autostart folder, polkit actions and D-Bus
// policies and services (below MachineRoot) named after the app's id or its
// AppImage's name (the id itself, or the id followed by "." or "@"), and
// the units, autostart entries and D-Bus services that start a program among
// the app's own files. Nothing for the base system's apps or a package's
// (the package manager removes its package's files), and never a file a
// package owns. Only reported: they need an administrator.
[[nodiscard]] QStringList systemComponents(const InstalledApp& app);

// Sends the app's own files to the Trash, or has the system's tools remove
// it (a Debian package through PackageKit, a Snap, a Flatpak: AppRemoval);
// when that fails or is cancelled, nothing else is touched. Then sends every
// leftover to the Trash, reporting the first refusal. Sizes are measured
// before anything moves. Never deletes, and never touches the base system's
// apps. Blocks while tools run (with no time-out while the system asks for
// the administrator's password): call it off the main thread. `cancelled` is
// asked meanwhile.
[[nodiscard]] Uninstalled uninstall(const InstalledApp& app, const QStringList& leftovers,
                                    const std::function<bool()>& cancelled = {});

} // namespace AppsScanner
