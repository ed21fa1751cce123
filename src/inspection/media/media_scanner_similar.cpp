// The look-alike photo search of MediaScanner.
#include "inspection/media/media_scanner.h"

#include "inspection/media/difference_hash.h"
#include "inspection/media/photo_thumbnail.h"

#include <QtCore/QHash>

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <vector>

namespace MediaScanner {

namespace {

// The photos of each folder, earliest first (equal dates keep their order).
// A sorted map, so folders come out in the same order on every run.
std::map<QString, QList<MediaFile>> byFolder(const QList<MediaFile>& files)
{
    std::map<QString, QList<MediaFile>> folders;
    for (const MediaFile& file : files) {
        const qsizetype slash = file.url.lastIndexOf(QLatin1Char('/'));
        folders[slash < 0 ? QString() : file.url.left(slash)].append(file);
    }
    for (auto& [folder, photos] : folders)
        std::stable_sort(photos.begin(), photos.end(),
                         [](const MediaFile& a, const MediaFile& b) { return a.date < b.date; });
    return folders;
}

// Photos later in a date-sorted folder are later still, so once one is too
// far, every following one is.
bool apart(const MediaFile& earlier, const MediaFile& later, double window)
{
    return static_cast<double>(earlier.date.msecsTo(later.date)) / 1000.0 > window;
}

} // namespace

std::optional<quint64> dhash(const QString& path)
{
    try {
        return DifferenceHash::of(PhotoThumbnail::load(path, 64));
    } catch (...) {
        // Out of memory on a hostile file: no hash, and the scan goes on
        // (this also runs on worker threads, where an escape would abort).
        return std::nullopt;
    }
}

QString best(const QList<MediaFile>& files)
{
    if (files.isEmpty())
        return {};
    const MediaFile* chosen = &files.first();
    for (const MediaFile& file : files) {
        const bool better = file.pixels > chosen->pixels
            || (file.pixels == chosen->pixels
                && (file.bytes > chosen->bytes || (file.bytes == chosen->bytes && file.date < chosen->date)));
        if (better)
            chosen = &file;
    }
    return chosen->url;
}

QList<SimilarGroup> similar(const QList<MediaFile>& files, double window, int maxDistance, int lookahead,
                            const PhotoHash& hash)
{
    QList<SimilarGroup> groups;
    for (const auto& [folder, photos] : byFolder(files)) {
        const auto n = static_cast<int>(photos.size());
        if (n < 2)
            continue;
        std::vector<int> parent(static_cast<size_t>(n));
        std::iota(parent.begin(), parent.end(), 0);
        // Outer optional: computed yet; inner: the hash, absent when undecodable.
        std::vector<std::optional<std::optional<quint64>>> cache(static_cast<size_t>(n));
        const auto hashAt = [&](int k) {
            auto& slot = cache[static_cast<size_t>(k)];
            if (!slot)
                slot = hash ? hash(photos.at(k).url) : std::nullopt;
            return *slot;
        };
        const auto root = [&](int x) {
            while (parent[static_cast<size_t>(x)] != x) {
                parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
                x = parent[static_cast<size_t>(x)];
            }
            return x;
        };

        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n && j - i <= lookahead; ++j) {
                if (apart(photos.at(i), photos.at(j), window))
                    break;
                const std::optional<quint64> first = hashAt(i);
                if (!first)
                    continue;
                const std::optional<quint64> second = hashAt(j);
                if (!second)
                    continue;
                if (std::popcount(*first ^ *second) <= maxDistance)
                    parent[static_cast<size_t>(root(j))] = root(i);
            }
        }

        // Sets in the order of their earliest photo; members in date order.
        QHash<int, qsizetype> setOfRoot;
        QList<QList<MediaFile>> sets;
        for (int k = 0; k < n; ++k) {
            const int r = root(k);
            auto found = setOfRoot.constFind(r);
            if (found == setOfRoot.cend()) {
                found = setOfRoot.insert(r, sets.size());
                sets.append(QList<MediaFile>());
            }
            sets[*found].append(photos.at(k));
        }
        for (const QList<MediaFile>& set : sets)
            if (set.size() >= 2)
                groups.append(SimilarGroup{best(set), set, false});
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const SimilarGroup& a, const SimilarGroup& b) { return a.saving() > b.saving(); });
    return groups;
}

QStringList hashable(const QList<MediaFile>& files, double window, int lookahead)
{
    QStringList paths;
    for (const auto& [folder, photos] : byFolder(files)) {
        const auto n = static_cast<int>(photos.size());
        std::vector<bool> needed(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n && j - i <= lookahead && !apart(photos.at(i), photos.at(j), window); ++j)
                needed[static_cast<size_t>(i)] = needed[static_cast<size_t>(j)] = true;
        for (int k = 0; k < n; ++k)
            if (needed[static_cast<size_t>(k)])
                paths << photos.at(k).url;
    }
    return paths;
}

} // namespace MediaScanner
