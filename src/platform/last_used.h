#pragma once

#include "platform/override_slot.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <optional>

// When the user last opened an application, from the records the desktop
// keeps: GNOME Shell's application state, KDE's activity database (opened
// read-only), the access time of an executable the user owns, a Flatpak's
// data folder. A record that can't be read, or holds no entry for the app,
// answers absent: never a guess. Safe from any thread.
namespace LastUsed {

// The desktop's own records, by desktop id ("org.gnome.Calculator.desktop"),
// read once per listing.
struct DesktopRecords {
    QHash<QString, QDateTime> gnome;
    QHash<QString, QDateTime> kde;
    // The GNOME Shell date, else the KDE one.
    [[nodiscard]] std::optional<QDateTime> of(const QString& desktopId) const;
};

// The records below the user's XDG data folder: gnome-shell/application_state
// and kactivitymanagerd/resources/database.
[[nodiscard]] DesktopRecords desktop(const QString& dataHome);

// GNOME Shell's application_state: each <application id="x.desktop"
// last-seen="<unix seconds>"/>, the latest one of an id. Empty when the text
// is not well-formed; an entry without a usable date is skipped.
[[nodiscard]] QHash<QString, QDateTime> parseGnomeState(QByteArrayView xml);
[[nodiscard]] QHash<QString, QDateTime> gnomeShell(const QString& applicationState);

// KDE's activity database: the latest lastUpdate of each
// "applications:<id>.desktop" resource. Empty when it can't be opened
// read-only or queried.
[[nodiscard]] QHash<QString, QDateTime> kdeActivities(const QString& database);

// The access time of a regular file the current user owns, read without
// touching it; absent for anything else.
[[nodiscard]] std::optional<QDateTime> accessTime(const QString& executable);

// The latest modification of a folder, its entries and theirs (two levels);
// absent when the folder can't be read.
[[nodiscard]] std::optional<QDateTime> latestChange(const QString& folder);

// An application bundle's last use: no Linux desktop records one, so absent
// unless a test put a reader in place.
[[nodiscard]] std::optional<QDateTime> of(const QString& appPath);

using Reader = std::function<std::optional<QDateTime>(const QString& appPath)>;
OverrideSlot<Reader>& readerSlot();

// Replaces the bundle reading while it lives, so tests can date any bundle.
using ScopedReader = ScopedOverride<Reader, &readerSlot>;

} // namespace LastUsed
