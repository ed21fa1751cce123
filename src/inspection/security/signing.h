#pragma once

#include "inspection/security/signer.h"
#include "platform/apt_lists.h"
#include "platform/dpkg_database.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Who vouches for a file, judged by what the package managers recorded: a
// file of an installed dpkg package whose MD5 matches the package's sums is
// the distribution's own (when its archive offers the package) or its
// repository's; a Flatpak or a Snap answers for what it deployed; a file of
// no package is unsigned. Machine-wide paths are read below MachineRoot,
// every link followed inside it; paths in the home folder as they are.
namespace Signing {

// The records of one scan, read once and only when first needed. One thread
// at a time.
class Index {
public:
    Index() = default;

    // The signer of the file at `path` (a machine-wide path, or one in the
    // home folder).
    [[nodiscard]] Signer signer(const QString& path);

    // The signer of a desktop entry or unit file that is a file of its
    // package with a matching sum (configuration files included); absent
    // for any other file.
    [[nodiscard]] std::optional<Signer> packagedFile(const QString& path);

    // What a launcher of a Flatpak ("flatpak run … <id>") or a Snap
    // ("/snap/bin/<name>") is, judged by its deployment; absent for any other
    // command line.
    [[nodiscard]] std::optional<Signer> launcher(const QStringList& args);

private:
    struct Owner {
        QString stem;        // the list's stem: "pkg" or "pkg:arch"
        QByteArray recorded; // the path as the list names it
    };
    struct Package {
        QString name;
        QString maintainer;
        QHash<QString, QByteArray> conffiles;
    };
    struct Judged {
        std::optional<Signer> signer; // absent: a file of no package
    };

    Judged judge(const QString& machinePath);
    std::optional<Owner> ownerOf(const QString& real, const QString& written);
    const Package* package(const QString& stem);
    std::optional<QByteArray> recordedSum(const Owner& owner);
    Signer packageSigner(const Package& package);
    Signer flatpak(const QString& id);
    Signer snap(const QString& name);

    bool m_read = false;
    DpkgDatabase::Owners m_owners;
    QHash<QString, Package> m_packages; // by name and by "name:arch"
    QHash<QString, QHash<QByteArray, QByteArray>> m_sums; // by stem
    std::optional<QList<std::pair<QString, AptLists::Names>>> m_repositories; // (origin, packages)
    std::optional<std::pair<QString, QStringList>> m_system; // os-release NAME, ID and ID_LIKE
};

// One file, with records read afresh.
[[nodiscard]] Signer signer(const QString& path);

// The MD5 of a regular file in lowercase hex (read with O_NOATIME where
// allowed), kept by (device, inode, size, mtime, ctime); absent when it
// can't be read.
[[nodiscard]] std::optional<QByteArray> md5(const QString& hostPath);

// The developer's name in a certificate summary such as
// "Developer ID Application: Jane Doe (AB12CD34EF)".
[[nodiscard]] QString developerName(const QString& summary);

} // namespace Signing
