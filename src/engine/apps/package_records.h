#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// What the system's package managers record about installed software, read
// from their own files (never by running a tool). Readings are cached by the
// stamp of the files they come from, so a second listing costs only a stat.
// Safe from any thread.
namespace PackageRecords {

struct Package {
    QString name;
    QString version;
    // The recorded installed size; 0 when none is recorded.
    qint64 bytes = 0;
    bool operator==(const Package&) const = default;
};

// The Debian package that installed each launcher entry: for every
// "<package>.list" file of dpkg's info folder, the paths it lists that lie in
// an "applications" folder, as dpkg wrote them (absolute, on the real root).
[[nodiscard]] QHash<QString, QString> entryOwners(const QString& infoFolder);

// The installed packages of dpkg's status file by name, and by
// "name:architecture" as multi-arch packages name their lists.
[[nodiscard]] QHash<QString, Package> installedPackages(const QString& statusFile);

// The Snap of that name: the current revision's file below `snapFiles`
// (/var/lib/snapd/snaps) for its size, and the version its mounted metadata
// below `snapMounts` (/snap) gives; absent when no current revision is there.
[[nodiscard]] std::optional<Package> snap(const QString& name, const QString& snapMounts, const QString& snapFiles);

} // namespace PackageRecords
