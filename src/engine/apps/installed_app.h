#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// An application found on the disk: an entry of the desktop's launcher, an
// AppImage, or an application bundle.
struct InstalledApp {
    // Where the app came from, which decides its size, its leftovers and how
    // it is removed.
    enum class Origin {
        bundle,        // an application bundle folder
        userFlatpak,   // a Flatpak installed for this user (~/.local/share/flatpak)
        systemFlatpak, // a Flatpak installed for all users (/var/lib/flatpak)
        appImage,      // an AppImage file in the home folder
        package,       // an entry of a Debian package
        snap,          // a Snap
        local,         // an entry of this user whose program lies in the home folder
        system,        // any other entry of the system's folders
    };

    // What identifies the app: the bundle folder, the AppImage file, or the
    // launcher entry (.desktop file).
    QString url;
    // The name shown.
    QString name;
    // The Flatpak id, the desktop id, or the bundle's identifier.
    QString bundleID;
    // "" when the app names none.
    QString version;
    // Allocated size of the app (for a package, its regular files; for a
    // Snap, its .snap file; for a Flatpak, its deployment).
    qint64 bytes = 0;
    // When the user last opened it, where the desktop records that.
    std::optional<QDateTime> lastUsed;
    // Part of the distribution's base system (an essential, required or
    // important package, or one a metapackage or task depends on): listed
    // but never offered for uninstall.
    bool isApple = false;
    Origin origin = Origin::bundle;
    // The launcher entry, when the app has one ("" for a bare AppImage).
    // (The fields below start empty by initializer, so that lists written
    // field by field up to isApple stay complete.)
    QString entry{};
    // The program the entry starts, when it names one that exists.
    QString program{};
    // The entry's icon: a theme icon name or an absolute path; "" when none.
    QString icon{};
    // The Debian package that installed it ("" for any other origin).
    QString package{};
    // The entry's own names: its Name, and its Name[es] ("" when it has
    // none). Kept so that `name` follows a change of language without the
    // entry being read again; both "" for an app named otherwise.
    QString nameEn{};
    QString nameEs{};

    // The name to show in one language: the entry's name in it, else the
    // English one; `name` for an app without entry names.
    [[nodiscard]] QString nameIn(bool spanish) const
    {
        if (nameEn.isEmpty())
            return name;
        return spanish && !nameEs.isEmpty() ? nameEs : nameEn;
    }

    // Apps are identified by their path.
    [[nodiscard]] QString id() const { return url; }
    bool operator==(const InstalledApp&) const = default;
};

inline size_t qHash(const InstalledApp& a, size_t seed = 0) noexcept
{
    return qHashMulti(seed, a.url, a.name, a.bundleID, a.version, a.bytes,
                      a.lastUsed ? a.lastUsed->toMSecsSinceEpoch() : -1, a.isApple, static_cast<int>(a.origin),
                      a.entry, a.program, a.icon, a.package, a.nameEn, a.nameEs);
}
