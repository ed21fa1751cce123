/*
 * Keeps groups of duplicate or similar files from losing all their members. The groups() overloads
 * flatten both kinds of group into Group, which sparingKeepers() uses to drop keepers from a
 * chosen list of paths before a move. The pruned() overloads then rebuild the groups without the
 * files that left, dropping groups too small to matter and picking a new keeper where needed.
 */
#include "model/keep_one.h"

#include "inspection/media/media_scanner.h"

#include <QtCore/QDir>

#include <algorithm>

// Example: urls a, b, c with groups {keep a: a, b} then {keep b: a, b}. The first spares a, so a
// leaves the set and the second no longer has all its members; the result is b, c with one group
// spared.
KeepOne::Spared KeepOne::sparingKeepers(const QStringList& urls, const QList<Group>& groups)
{
    // What the list holds, cleaned, as the earlier groups left it: each group
    // is judged by lookups, and the list is filtered once at the end.
    QSet<QString> chosen;
    for (const QString& url : urls)
        chosen.insert(QDir::cleanPath(url));
    QSet<QString> kept;
    int spared = 0;
    for (const Group& group : groups) {
        const bool all = std::all_of(group.files.begin(), group.files.end(),
                                     [&](const QString& file) { return chosen.contains(QDir::cleanPath(file)); });
        if (!all)
            continue;
        const QString keeper = QDir::cleanPath(group.keep);
        chosen.remove(keeper);
        kept.insert(keeper);
        ++spared;
    }
    Spared result{urls, spared};
    if (!kept.isEmpty())
        result.urls.removeIf([&](const QString& url) { return kept.contains(QDir::cleanPath(url)); });
    return result;
}

QList<KeepOne::Group> KeepOne::groups(const QList<DuplicateSet>& sets)
{
    QList<Group> out;
    for (const DuplicateSet& set : sets)
        out.append({set.keep, set.files});
    return out;
}

QList<KeepOne::Group> KeepOne::groups(const QList<SimilarGroup>& similar)
{
    QList<Group> out;
    for (const SimilarGroup& group : similar) {
        QStringList files;
        for (const MediaFile& file : group.files)
            files.append(file.url);
        out.append({group.keep, files});
    }
    return out;
}

QList<DuplicateSet> KeepOne::pruned(const QList<DuplicateSet>& sets, const QSet<QString>& gone)
{
    QList<DuplicateSet> out;
    for (const DuplicateSet& set : sets) {
        QStringList left = set.files;
        // Gone paths are matched exactly, without cleaning.
        left.removeIf([&](const QString& file) { return gone.contains(file); });
        if (left.size() < 2)
            continue;
        DuplicateSet kept = set;
        kept.files = left;
        if (!left.contains(set.keep))
            kept.keep = left.first();
        out.append(kept);
    }
    return out;
}

QList<SimilarGroup> KeepOne::pruned(const QList<SimilarGroup>& groups, const QSet<QString>& gone)
{
    QList<SimilarGroup> out;
    for (const SimilarGroup& group : groups) {
        QList<MediaFile> left = group.files;
        left.removeIf([&](const MediaFile& file) { return gone.contains(file.url); });
        if (left.size() < 2)
            continue;
        SimilarGroup kept = group;
        kept.files = left;
        const bool keeperLeft
            = std::any_of(left.begin(), left.end(), [&](const MediaFile& file) { return file.url == group.keep; });
        if (!keeperLeft) {
            kept.keep = MediaScanner::best(left);
            kept.chosenByYou = false;
        }
        out.append(kept);
    }
    return out;
}
