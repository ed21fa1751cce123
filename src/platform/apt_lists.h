#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

// The package indexes APT downloaded (/var/lib/apt/lists): which packages
// each repository offers, and the origin its Release file names. Indexes kept
// plain or compressed with LZ4 are read; other ones are skipped. Readings are
// kept while the files stay the same. Safe from any thread.
namespace AptLists {

struct Repository {
    QString origin;          // the Release file's "Origin", "" when it names none
    QString index;           // the Packages file it was read from
    QSet<QString> packages;  // the names it offers
    bool operator==(const Repository&) const = default;
};

// Every Packages index of the folder, in name order.
[[nodiscard]] QList<Repository> read(const QString& listsFolder);

} // namespace AptLists
