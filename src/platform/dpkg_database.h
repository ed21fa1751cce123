#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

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
    QString section;  // "" when none; may carry an area ("contrib/utils")
    QString priority; // "" when none
    bool essential = false;
    // The recorded installed size in bytes; 0 when none is recorded.
    qint64 installedBytes = 0;
    // The package names of its Depends and Pre-Depends, every alternative
    // included, without versions or architecture qualifiers.
    QStringList depends;
    bool operator==(const Package&) const = default;
};

// The packages of the status file whose status is "install ok installed", in
// file order; absent when the file cannot be read.
[[nodiscard]] std::optional<QList<Package>> installed(const QString& statusFile);
// The same for the status file's text.
[[nodiscard]] QList<Package> parseStatus(QByteArrayView text);

// Packages by name, and by "name:arch" as multi-arch packages name their
// lists; names that are no Debian package names are left out.
[[nodiscard]] QHash<QString, Package> byName(const QList<Package>& packages);

// The package names a relation field names: "a (>= 1), b:any | c" gives
// a, b, c.
[[nodiscard]] QStringList relationNames(QByteArrayView field);

// The packages that come with the distribution's base system: Essential,
// Priority required or important, or a direct dependency of an installed
// package of the metapackages or tasks section. By name.
[[nodiscard]] QSet<QString> baseSystem(const QHash<QString, Package>& packages);

// The installed packages whose Depends or Pre-Depends name `name`, sorted.
[[nodiscard]] QStringList dependents(const QHash<QString, Package>& packages, const QString& name);

// The absolute paths a .list file's text names ("/." and lines that are not
// absolute paths are skipped).
[[nodiscard]] QList<QByteArray> parseList(QByteArrayView text);

// Every "<package>[:<arch>].list" file of the info folder, read once: each
// list's stem ("pkg" or "pkg:arch") and the absolute paths it names, as
// parseList() keeps them, one a line, all lists' lines in one text.
struct Lists {
    QStringList stems;     // in the folder's order
    QByteArray paths;      // every line ends with "\n"
    QList<qsizetype> ends; // where each stem's lines end in `paths`
    // The lines of the i-th stem.
    [[nodiscard]] QByteArrayView pathsOf(qsizetype i) const;
    bool operator==(const Lists&) const = default;
};
[[nodiscard]] Lists lists(const QString& infoFolder);

// Every path the lists name, to the stem of the list that names it (the
// last list wins for a shared folder). The lists' text is kept whole and the
// paths looked up in place, so a system of a hundred thousand files costs no
// allocation per path.
class Owners {
public:
    // The stem of the list that names `path`, or absent.
    [[nodiscard]] std::optional<QString> of(QByteArrayView path) const;
    [[nodiscard]] qsizetype size() const { return m_stemOf.size(); }

private:
    friend Owners owners(const Lists& lists);
    QByteArray m_paths; // the views below point into it
    QStringList m_stems;
    QHash<QByteArrayView, qsizetype> m_stemOf;
};
[[nodiscard]] Owners owners(const Lists& lists);
[[nodiscard]] Owners owners(const QString& infoFolder);

// One package's sums ("<stem>.md5sums"): absolute path → MD5 in lowercase
// hex; lines that are not "<32 hex digits>  <relative path>" are skipped.
[[nodiscard]] QHash<QByteArray, QByteArray> sums(const QString& md5sumsFile);

// The stanzas of a control-file text: runs of lines between empty lines.
[[nodiscard]] QList<QByteArrayView> stanzas(QByteArrayView text);

// The text of one "Key: value" field of a stanza (continuation lines
// joined by line breaks), absent when the stanza has no such field.
[[nodiscard]] std::optional<QByteArray> field(QByteArrayView stanza, QByteArrayView key);

} // namespace DpkgDatabase
