#include "model/keep_one.h"

#include "inspection/media/media_scanner.h"

#include <QtCore/QDir>

#include <algorithm>

KeepOne::Spared KeepOne::sparingKeepers(const QStringList& urls, const QList<Group>& groups)
{
    Spared result{urls, 0};
    for (const Group& group : groups) {
        QSet<QString> chosen;
        for (const QString& url : result.urls)
            chosen.insert(QDir::cleanPath(url));
        const bool all = std::all_of(group.files.begin(), group.files.end(),
                                     [&](const QString& file) { return chosen.contains(QDir::cleanPath(file)); });
        if (!all)
            continue;
        const QString keeper = QDir::cleanPath(group.keep);
        result.urls.removeIf([&](const QString& url) { return QDir::cleanPath(url) == keeper; });
        ++result.groups;
    }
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
