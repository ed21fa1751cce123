#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <vector>

// The package indexes APT downloaded (/var/lib/apt/lists): which packages
// each repository offers, and the origin its Release file names. Indexes kept
// plain or compressed with LZ4 are read; other ones are skipped. Readings are
// kept while the files stay the same. Safe from any thread.
namespace AptLists {

// Package names, sorted and packed into one buffer: a repository offers tens
// of thousands, which a set of strings would hold in about four times the memory.
class Names {
public:
    Names() = default;
    // In any order; repeats are kept once.
    explicit Names(std::vector<QByteArray> names);

    [[nodiscard]] bool contains(const QString& name) const;
    [[nodiscard]] qsizetype size() const { return m_starts.size(); }
    [[nodiscard]] QSet<QString> toSet() const;
    bool operator==(const Names&) const = default;

private:
    [[nodiscard]] QByteArrayView at(qsizetype i) const;

    QByteArray m_text;       // the names, UTF-8, one after another
    QList<quint32> m_starts; // where each begins; it ends where the next begins
};

struct Repository {
    QString origin;  // the Release file's "Origin", "" when it names none
    QString index;   // the Packages file it was read from
    Names packages;  // the names it offers
    bool operator==(const Repository&) const = default;
};

// Every Packages index of the folder, in name order.
[[nodiscard]] QList<Repository> read(const QString& listsFolder);

} // namespace AptLists
