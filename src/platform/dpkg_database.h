#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What dpkg records about the installed packages, read from its own files
// (the status file and the info folder), never by running a tool. Malformed
// stanzas and lines are skipped. Paths are the files' paths on this machine;
// the paths the records name are returned as recorded. Safe from any thread.
namespace DpkgDatabase {

struct Package {
    QString name;
    QString architecture; // "" when the stanza names none
    QString version;
    QString maintainer;
    // Configuration files and the MD5 the package shipped them with
    // (lowercase hex), by absolute path; obsolete ones left out.
    QHash<QString, QByteArray> conffiles;
    bool operator==(const Package&) const = default;
};

// The packages of the status file whose status is "install ok installed", in
// file order; absent when the file cannot be read.
[[nodiscard]] std::optional<QList<Package>> installed(const QString& statusFile);

// Every path listed by the info folder's "<package>[:<arch>].list" files, to
// the stem of the list that names it (the last list wins for a shared
// folder).
[[nodiscard]] QHash<QByteArray, QString> owners(const QString& infoFolder);

// One package's sums ("<stem>.md5sums"): absolute path → MD5 in lowercase
// hex; lines that are not "<32 hex digits>  <relative path>" are skipped.
[[nodiscard]] QHash<QByteArray, QByteArray> sums(const QString& md5sumsFile);

// The text of one "Key: value" field of a stanza (continuation lines
// joined by line breaks), absent when the stanza has no such field.
[[nodiscard]] std::optional<QByteArray> field(QByteArrayView stanza, QByteArrayView key);

} // namespace DpkgDatabase
