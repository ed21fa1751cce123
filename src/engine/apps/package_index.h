#pragma once

#include "engine/apps/package_records.h"
#include "platform/dpkg_database.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// One reading of dpkg's lists for everything that asks what a package
// holds: the launcher entries' owners and the sizes of their packages (the
// apps), and the owner of every listed path (the security check). The
// reading is saved in the app's cache folder and used again, by this process
// and the next, while dpkg's records are unchanged: the info folder (dpkg
// renames every list it writes into it) and the status file keep their
// stamps. A saved reading of other records, or one that doesn't read back
// whole, is read afresh and saved again. Safe from any thread.
namespace PackageIndex {

// Where dpkg's records are, and the root their paths are below.
struct Places {
    QString infoFolder; // /var/lib/dpkg/info
    QString statusFile; // /var/lib/dpkg/status
    QString systemRoot; // "" on a real machine
    // This machine's (below MachineRoot).
    [[nodiscard]] static Places current();
    // Those of an info folder: the status file beside it, the root it sits
    // under when it is at /var/lib/dpkg/info, else "".
    [[nodiscard]] static Places of(const QString& infoFolder);
};

// What dpkg's status file says of a package that owns an entry.
struct Installed {
    QString name;
    QString version;
    bool baseSystem = false; // DpkgDatabase::baseSystem
    bool operator==(const Installed&) const = default;
};

struct Apps {
    PackageRecords::EntryOwners entries;
    // By the name of each list that owns an entry: the allocated bytes of
    // the regular files it names (PackageRecords::filesSize), and the
    // installed package (none when the status file doesn't have it).
    QHash<QString, qint64> bytes;
    QHash<QString, Installed> installed;
    bool operator==(const Apps&) const = default;
};

// What the apps need: read once per change of dpkg's records.
[[nodiscard]] Apps apps(const Places& places);

// The owner of every listed path.
[[nodiscard]] DpkgDatabase::Owners owners(const Places& places);

// The names of the saved files (in the app's cache folder) for these places.
[[nodiscard]] QString appsFileName(const Places& places);
[[nodiscard]] QString listsFileName(const Places& places);

} // namespace PackageIndex
