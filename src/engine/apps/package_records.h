#pragma once

#include "platform/dpkg_database.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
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

// The Debian packages that installed launcher entries, from one reading of
// every "<package>[:<arch>].list" file of dpkg's info folder.
struct EntryOwners {
    // Each listed path that lies in an "applications" folder, as dpkg wrote it
    // (absolute, on the real root), to the list's name ("gimp", "editor:amd64").
    QHash<QString, QString> owner;
    // Every path listed by the packages that own an entry, by list name.
    QHash<QString, QList<QByteArray>> files;
    // Every package's programs (the paths in a bin or sbin folder), each
    // spelled with and without the /usr prefix of a merged /usr, to the
    // first list that names it.
    QHash<QByteArray, QString> programs;
    bool operator==(const EntryOwners&) const = default;
};
// Read once per change of dpkg's records (PackageIndex).
[[nodiscard]] EntryOwners entryOwners(const QString& infoFolder);
// The same, of lists already read.
[[nodiscard]] EntryOwners entryOwners(const DpkgDatabase::Lists& lists);

// A path as dpkg may list it and as a process may run it: /bin/x is also
// /usr/bin/x on a merged /usr (likewise sbin and lib).
[[nodiscard]] QList<QByteArray> spellings(const QByteArray& path);

// The installed packages of dpkg's status file by name, and by
// "name:architecture" as multi-arch packages name their lists.
[[nodiscard]] QHash<QString, DpkgDatabase::Package> installedPackages(const QString& statusFile);

// The allocated bytes of the regular files among a package's listed paths
// (folders, links and what is missing count nothing), each path read below
// `systemRoot` ("" on a real machine).
[[nodiscard]] qint64 filesSize(const QList<QByteArray>& paths, const QString& systemRoot);

// The Snap of that name: the current revision's file below `snapFiles`
// (/var/lib/snapd/snaps) for its size, and the version its mounted metadata
// below `snapMounts` (/snap) gives; absent when no current revision is there.
[[nodiscard]] std::optional<Package> snap(const QString& name, const QString& snapMounts, const QString& snapFiles);

} // namespace PackageRecords
