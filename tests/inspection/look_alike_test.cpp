/*
 * Tests MediaScanner::similar, which groups photos from the same folder whose hashes differ in few
 * bits, and MediaScanner::hashable, which names the photos that need hashing. run fixes a
 * 300-second window and an 8-bit distance, so the cases move times, folders and hash bits around
 * those limits. TableHash supplies hashes from a table, treats unlisted paths as undecodable and
 * records every request. shapes compares groups without regard to order.
 */
#include "inspection/media/media_scanner.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>

#include <set>

namespace {

QDateTime at(double seconds)
{
    // Seconds are rounded to milliseconds, so 300.001 stays distinct from 300.
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime).addMSecs(qRound64(seconds * 1000));
}

MediaFile photo(const QString& path, double seconds, qint64 bytes = 1000)
{
    return MediaFile{path, bytes, at(seconds), 100, true};
}

// Hashes from a table; paths not in it can't be decoded.
struct TableHash {
    QHash<QString, quint64> table;
    QStringList asked;
    std::optional<quint64> operator()(const QString& path)
    {
        asked << path;
        const auto found = table.constFind(path);
        // Paths missing from the table give no hash, as an undecodable photo would.
        return found == table.cend() ? std::nullopt : std::optional<quint64>(*found);
    }
};

// Each group as its sorted paths, groups sorted, for order-free comparison.
std::set<QStringList> shapes(const QList<SimilarGroup>& groups)
{
    std::set<QStringList> result;
    for (const SimilarGroup& group : groups) {
        QStringList paths;
        for (const MediaFile& file : group.files)
            paths << file.url;
        paths.sort();
        result.insert(paths);
    }
    return result;
}

QList<SimilarGroup> run(const QList<MediaFile>& files, TableHash& hash, int lookahead = 40)
{
    return MediaScanner::similar(files, 300.0, 8, lookahead, [&](const QString& p) { return hash(p); });
}

} // namespace

TEST(LookAlike, joinsWithinDistanceWindowAndFolderOnly)
{
    const struct {
        const char* name;
        QList<MediaFile> files;
        QHash<QString, quint64> hashes;
        std::set<QStringList> groups;
    } cases[] = {
        {"one photo", {photo("/a/1", 0)}, {{"/a/1", 0}}, {}},
        {"8 bits apart join", {photo("/a/1", 0), photo("/a/2", 10)}, {{"/a/1", 0}, {"/a/2", 0xFF}},
         {{"/a/1", "/a/2"}}},
        {"9 bits apart stay alone", {photo("/a/1", 0), photo("/a/2", 10)}, {{"/a/1", 0}, {"/a/2", 0x1FF}}, {}},
        {"300 s apart are compared", {photo("/a/1", 0), photo("/a/2", 300)}, {{"/a/1", 7}, {"/a/2", 7}},
         {{"/a/1", "/a/2"}}},
        {"300.001 s apart are not", {photo("/a/1", 0), photo("/a/2", 300.001)}, {{"/a/1", 7}, {"/a/2", 7}}, {}},
        {"other folders never", {photo("/a/1", 0), photo("/b/1", 1)}, {{"/a/1", 7}, {"/b/1", 7}}, {}},
        {"undecodable joins nothing", {photo("/a/1", 0), photo("/a/2", 1), photo("/a/3", 2)},
         {{"/a/1", 7}, {"/a/3", 7}}, {{"/a/1", "/a/3"}}},
        {"transitive beyond distance", {photo("/a/1", 0), photo("/a/2", 1), photo("/a/3", 2)},
         {{"/a/1", 0}, {"/a/2", 0xFF}, {"/a/3", 0xFFFF}}, {{"/a/1", "/a/2", "/a/3"}}},
        {"transitive beyond window", {photo("/a/1", 0), photo("/a/2", 200), photo("/a/3", 400)},
         {{"/a/1", 1}, {"/a/2", 1}, {"/a/3", 1}}, {{"/a/1", "/a/2", "/a/3"}}},
        {"dates sorted before comparing", {photo("/a/3", 600), photo("/a/1", 0), photo("/a/2", 300)},
         {{"/a/1", 1}, {"/a/2", 1}, {"/a/3", 1}}, {{"/a/1", "/a/2", "/a/3"}}},
    };
    for (const auto& c : cases) {
        TableHash hash{c.hashes, {}};
        EXPECT_EQ(shapes(run(c.files, hash)), c.groups) << c.name;
    }
}

// 50 photos one second apart: those listed hash to 0, the rest to all ones, 64 bits away from
// them.
TEST(LookAlike, comparesAtMostLookaheadFollowersButJoinsThroughThem)
{
    // 50 photos within a minute; those listed share one hash, the rest another.
    const struct {
        const char* name;
        QList<int> alike;
        QList<int> groupOfFirst;
    } cases[] = {
        {"the 40th follower is compared", {0, 40}, {0, 40}},
        {"the 41st is not", {0, 41}, {}},
        {"joined through a photo between", {0, 20, 41, 49}, {0, 20, 41, 49}},
    };
    for (const auto& c : cases) {
        QList<MediaFile> files;
        QHash<QString, quint64> hashes;
        for (int k = 0; k < 50; ++k) {
            files << photo(QStringLiteral("/a/%1").arg(k, 2, 10, QLatin1Char('0')), k);
            hashes.insert(files.last().url, c.alike.contains(k) ? 0 : ~quint64(0));
        }
        TableHash hash{hashes, {}};
        QList<int> groupOfFirst;
        for (const SimilarGroup& group : run(files, hash))
            if (group.files.first().url == "/a/00")
                for (const MediaFile& file : group.files)
                    groupOfFirst << file.url.mid(3).toInt();
        EXPECT_EQ(groupOfFirst, c.groupOfFirst) << c.name;
        // Every photo is hashed once at most.
        EXPECT_EQ(QSet<QString>(hash.asked.begin(), hash.asked.end()).size(), hash.asked.size()) << c.name;
    }
}

// Every photo has hash 5, so each folder forms one group. The saving is what the unkept files
// weigh: b saves 9,000,000, a saves 1,000,000 + 2,000,000, and c saves 10, which gives the order
// b, a, c. The largest file is kept, and the tie in b goes to the earlier date.
TEST(LookAlike, groupsKeepBestAndComeLargestSavingFirst)
{
    const QList<MediaFile> files{
        photo("/a/1", 0, 1'000'000), photo("/a/2", 1, 3'000'000), photo("/a/3", 2, 2'000'000),
        photo("/b/1", 0, 9'000'000), photo("/b/2", 1, 9'000'000),
        photo("/c/1", 0, 10), photo("/c/2", 1, 20),
    };
    TableHash hash{{{"/a/1", 5}, {"/a/2", 5}, {"/a/3", 5}, {"/b/1", 5}, {"/b/2", 5}, {"/c/1", 5}, {"/c/2", 5}}, {}};
    const QList<SimilarGroup> groups = run(files, hash);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id(), "/b/1|/b/2");
    EXPECT_EQ(groups[0].keep, "/b/1"); // full tie but date: the earlier
    EXPECT_EQ(groups[1].id(), "/a/1|/a/2|/a/3");
    EXPECT_EQ(groups[1].keep, "/a/2");
    EXPECT_EQ(groups[1].saving(), 3'000'000);
    EXPECT_EQ(groups[2].keep, "/c/2");
    EXPECT_FALSE(groups[2].chosenByYou);
}

// /a/1 and /a/2 are 100 s apart in one folder; /a/3 is 900 s after /a/2, /b/1 is alone, and the /c
// photos are 400 s apart. A lookahead of 0 compares nothing, so nothing needs a hash.
TEST(LookAlike, hashableNamesExactlyThePhotosSomeComparisonNeeds)
{
    const QList<MediaFile> files{photo("/a/1", 0), photo("/a/2", 100), photo("/a/3", 1000),
                                 photo("/b/1", 0), photo("/c/1", 0), photo("/c/2", 400)};
    QStringList paths = MediaScanner::hashable(files, 300.0, 40);
    paths.sort();
    EXPECT_EQ(paths, QStringList({"/a/1", "/a/2"}));
    EXPECT_TRUE(MediaScanner::hashable(files, 300.0, 0).isEmpty());
}
