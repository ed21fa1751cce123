#pragma once

#include "engine/apps/installed_app.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <optional>

// The installed application bundles, what each left in the user's Library,
// and uninstalling one by sending it and the chosen leftovers to the Trash
// (not the quarantine: the Trash is the way back). Stateless; safe from any
// thread. Listing, reading and the leftover search never fail: what can't be
// read is missing from the results.
namespace AppsScanner {

// Something an app left in the user's Library.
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
    // The app itself went to the Trash (a leftover may still have stayed).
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

// The bundles in "/Applications" and "~/Applications" and in their direct
// sub-folders, largest first; equal sizes keep the listing order (each folder
// read in name order). Measures every bundle: call it off the main thread.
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

// What the app left below home's "Library": fixed places named after its
// identifier (and its name, when that is distinctive), and its launch agents.
// Nothing for Apple's apps, for an identifier shared with another installed
// app, or one that isn't a plain bundle identifier.
[[nodiscard]] QList<Leftover> leftovers(const InstalledApp& app, const QList<InstalledApp>& installed,
                                        const QString& home);

// The machine-wide support items of the app (launch daemons, agents and
// privileged helpers). Only reported: they need an administrator.
[[nodiscard]] QStringList systemComponents(const InstalledApp& app);

// Sends the app to the Trash; when the Trash refuses it, nothing else is
// touched. Then stops the launch agents among the leftovers and sends every
// leftover to the Trash, reporting the first refusal. Sizes are measured
// before anything moves. Never deletes. Blocks while tools run: call it off
// the main thread.
[[nodiscard]] Uninstalled uninstall(const InstalledApp& app, const QStringList& leftovers);

} // namespace AppsScanner
