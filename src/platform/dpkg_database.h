#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <optional>

// One installed package as dpkg's status file records it.
struct DpkgPackage {
    QString name;
    QString architecture;
    QString version;
    QString section;  // "" when none; may carry an area ("contrib/utils")
    QString priority; // "" when none
    bool essential = false;
    // The recorded installed size in bytes; 0 when none is recorded.
    qint64 installedBytes = 0;
    // The package names of its Depends and Pre-Depends, every alternative
    // included, without versions or architecture qualifiers.
    QStringList depends;
    bool operator==(const DpkgPackage&) const = default;
};

// Readers of dpkg's own database (/var/lib/dpkg: the status file and the
// info/<package>[:<arch>].list files). Only reads; a malformed stanza or line
// is skipped. Safe from any thread.
namespace DpkgDatabase {

// The packages the status text records as installed ("install ok
// installed"), by name; a multi-arch package also by "name:arch".
[[nodiscard]] QHash<QString, DpkgPackage> parseStatus(QByteArrayView text);
[[nodiscard]] QHash<QString, DpkgPackage> installed(const QString& statusFile);

// The package names a relation field names: "a (>= 1), b:any | c" gives
// a, b, c.
[[nodiscard]] QStringList relationNames(QByteArrayView field);

// The packages that come with the distribution's base system: Essential,
// Priority required or important, or a direct dependency of an installed
// package of the metapackages or tasks section. By name.
[[nodiscard]] QSet<QString> baseSystem(const QHash<QString, DpkgPackage>& packages);

// The installed packages whose Depends or Pre-Depends name `name`, sorted.
[[nodiscard]] QStringList dependents(const QHash<QString, DpkgPackage>& packages, const QString& name);

// The absolute paths a .list file's text names ("/." and lines that are not
// absolute paths are skipped).
[[nodiscard]] QList<QByteArray> parseList(QByteArrayView text);

} // namespace DpkgDatabase
