/*
 * Tests the duplicate search of ClutterScanner and the helpers it rests on: digest hashes a whole
 * file, and sample hashes the whole file up to 196,608 bytes or three 65,536-byte windows beyond
 * that. duplicates groups LooseFile entries by content and is checked against files that share
 * only their samples, hard-linked names, and files that vanish or can't be read. Each test writes
 * seeded pseudo-random content into a TempTree, so bytes differ at every offset and a single
 * flipped byte is the only difference between near twins. keeper and DuplicateSet's reason are
 * then tested on paths and dates alone, with no files on disk.
 */
#include "engine/clutter/clutter_scanner.h"

#include "support/permissions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>

namespace {

// Deterministic, non-repeating content, so windows at different offsets differ.
QByteArray content(qint64 size, char seed)
{
    // Each output byte is the low byte of a 32-bit state advanced by three shift-and-xor steps.
    // The same size and seed therefore always give the same bytes, and different seeds start from
    // different states.
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 2463534242u + static_cast<quint8>(seed);
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        out[i] = static_cast<char>(x);
    }
    return out;
}

LooseFile loose(const QString& path, qint64 bytes = 2'000'000, std::optional<QDateTime> added = {})
{
    // Defaults to 2,000,000 bytes and no arrival date; the empty braces and false fill the
    // LooseFile fields these tests leave unset.
    return {path, bytes, {}, added, false};
}

// Keeps only each set's file list, in the order duplicates returned the sets, so comparing the
// lists also checks set order and name order.
QList<QStringList> groupsOf(const QList<DuplicateSet>& sets)
{
    QList<QStringList> out;
    for (const DuplicateSet& s : sets)
        out << s.files;
    return out;
}

TEST(DuplicateFinder, digestAndHex)
{
    TempTree t;
    t.file(QStringLiteral("abc"), "abc").dir(QStringLiteral("folder"));
    // A missing path and a folder both give nullopt rather than the hash of nothing.
    EXPECT_EQ(ClutterScanner::digest(t.path(QStringLiteral("abc"))),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(ClutterScanner::digest(t.path(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(ClutterScanner::digest(t.path(QStringLiteral("folder"))), std::nullopt);
    // hex writes two lowercase digits per byte, zero-padded, so a leading zero byte still takes
    // two characters.
    EXPECT_EQ(ClutterScanner::hex(QByteArray("\x00\x0f\xa0\xff", 4)), QStringLiteral("000fa0ff"));

    // The 3,000,000-byte file is compared with QCryptographicHash over the same buffer, so digest
    // must hash every byte, not a sample.
    const QByteArray big = content(3'000'000, 'b');
    t.file(QStringLiteral("big"), big);
    EXPECT_EQ(ClutterScanner::digest(t.path(QStringLiteral("big"))),
              QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex()));
}

TEST(DuplicateFinder, sampleReadsTheWholeFileUpTo196608BytesElseThreeWindows)
{
    // Windows are (offset, length) pairs. Beyond 196,608 bytes, the middle window starts at (size
    // − 65,536) / 2 rounded down and the last at size − 65,536. For 1,000,001 bytes that is
    // 934,465 / 2 = 467,232 and 934,465. For 196,609 it is 65,536 and 131,073, so byte 131,072
    // falls in no window.
    struct Case {
        qint64 size;
        QList<QPair<qint64, qint64>> windows;
    } const cases[] = {
        {196'608, {{0, 196'608}}},
        {196'609, {{0, 65'536}, {65'536, 65'536}, {131'073, 65'536}}},
        {1'000'001, {{0, 65'536}, {467'232, 65'536}, {934'465, 65'536}}},
        {10, {{0, 10}}},
    };
    TempTree t;
    for (const Case& c : cases) {
        const QByteArray data = content(c.size, 's');
        const QString path = t.path(QString::number(c.size));
        t.file(QString::number(c.size), data);
        QCryptographicHash expected(QCryptographicHash::Sha256);
        // The windows are fed in order into one hash, so sample must hash them as a single stream,
        // first to last.
        for (const auto& [offset, length] : c.windows)
            expected.addData(QByteArrayView(data).sliced(offset, length));
        EXPECT_EQ(ClutterScanner::sample(path, c.size), QString::fromLatin1(expected.result().toHex())) << c.size;
        // A size the file doesn't have can't be sampled as expected.
        EXPECT_EQ(ClutterScanner::sample(path, c.size + 1), std::nullopt) << c.size;
    }
    EXPECT_EQ(ClutterScanner::sample(t.path(QStringLiteral("missing")), 10), std::nullopt);
}

TEST(DuplicateFinder, groupsIdenticalFilesAtTheSampleBoundary)
{
    TempTree t;
    // The two sizes straddle the sample limit: 196,608 is hashed whole and 196,609 by windows. In
    // both, c differs from a and b only in its last byte, which the last window also covers.
    for (const qint64 size : {196'608, 196'609}) {
        const QByteArray data = content(size, 'x');
        t.file(QStringLiteral("%1/a").arg(size), data).file(QStringLiteral("%1/b").arg(size), data);
        QByteArray differentAtEnd = data;
        differentAtEnd[size - 1] = static_cast<char>(~differentAtEnd[size - 1]);
        t.file(QStringLiteral("%1/c").arg(size), differentAtEnd);
    }
    QList<LooseFile> files;
    // The names are given out of order; the expected groups list each set's names sorted, with the
    // 196,608 set first.
    for (const char* name : {"196608/a", "196609/c", "196609/a", "196608/c", "196608/b", "196609/b"})
        files << loose(t.path(QString::fromLatin1(name)));
    // A minimum of 1 byte lets every file through, so only content decides.
    const QList<DuplicateSet> sets = ClutterScanner::duplicates(files, 1);
    EXPECT_EQ(groupsOf(sets), (QList<QStringList>{
                                  {t.path(QStringLiteral("196608/a")), t.path(QStringLiteral("196608/b"))},
                                  {t.path(QStringLiteral("196609/a")), t.path(QStringLiteral("196609/b"))},
                              }));

    // Asked to stop, the finder reads no further and answers nothing.
    std::stop_source stopper;
    // The stop is requested before the call, so not one file should be read.
    stopper.request_stop();
    EXPECT_TRUE(ClutterScanner::duplicates(files, 1, stopper.get_token()).isEmpty());
}

TEST(DuplicateFinder, nearTwinsPartAtTheHashPass)
{
    constexpr qint64 kSize = 400'000;
    const QByteArray data = content(kSize, 'n');
    QByteArray twin = data;
    twin[100'000] = static_cast<char>(~twin[100'000]); // between the first and middle windows
    TempTree t;
    t.file(QStringLiteral("a"), data).file(QStringLiteral("twin"), twin);
    // At 400,000 bytes the windows start at 0, 167,232 and 334,464. Byte 100,000 lies after the
    // first window ends at 65,535 and before the middle one, so the samples must match. The ASSERT
    // guards that premise; only the full hash can then tell the files apart.
    ASSERT_EQ(ClutterScanner::sample(t.path(QStringLiteral("a")), kSize),
              ClutterScanner::sample(t.path(QStringLiteral("twin")), kSize));
    EXPECT_TRUE(ClutterScanner::duplicates({loose(t.path(QStringLiteral("a"))), loose(t.path(QStringLiteral("twin")))}, 1)
                    .isEmpty());
}

TEST(DuplicateFinder, familiesThatShareTheirSamplesAreToldApart)
{
    // Two families whose windows agree but whose middles differ, each with
    // copies: a few files, and more than are compared side by side at once.
    constexpr qint64 kSize = 600'000;
    const QByteArray first = content(kSize, 'f');
    QByteArray second = first;
    // The middle window starts at (600,000 − 65,536) / 2 = 267,232, so byte 150,000 lies outside
    // every window.
    second[150'000] = static_cast<char>(~second[150'000]);
    for (const int copies : {2, 4, 12}) {
        TempTree t;
        QList<LooseFile> files;
        QList<QStringList> expected{{}, {}};
        for (int c = 0; c < copies; ++c) {
            // Even c go to first and odd c to second, so 12 copies make two families of six; with
            // 4 copies, two each.
            const QString name = QStringLiteral("%1-%2").arg(c % 2 ? "second" : "first").arg(c);
            t.file(name, c % 2 ? second : first);
            files << loose(t.path(name));
            expected[c % 2] << t.path(name);
        }
        t.file(QStringLiteral("lone"), content(kSize, 'l'));
        // lone goes in at index 1, so a file with no match sits between members of the families in
        // the input.
        files.insert(1, loose(t.path(QStringLiteral("lone"))));
        for (QStringList& group : expected)
            group.sort();
        if (copies == 2)
            expected = {}; // one copy of each family: no duplicates at all
        const QList<DuplicateSet> sets = ClutterScanner::duplicates(files, 1);
        QList<QStringList> found = groupsOf(sets);
        // Found sets are sorted here because set order isn't what this test checks; the names
        // inside each group are compared sorted.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << copies;
    }
}

TEST(DuplicateFinder, smallFilesInFewOrManyCopies)
{
    for (const int copies : {3, 11}) {
        TempTree t;
        QList<LooseFile> files;
        QStringList expected;
        const QByteArray data = content(5000, 'c');
        QByteArray other = data;
        // other matches the copies except in its last byte, and 5,000 bytes is under the sample
        // limit, so its sample covers that byte and differs.
        other[4999] = 'x';
        t.file(QStringLiteral("other"), other);
        files << loose(t.path(QStringLiteral("other")));
        for (int c = 0; c < copies; ++c) {
            // The two-digit, zero-padded number keeps copy10 after copy09, so input order equals
            // sorted order, which the single expected list relies on.
            t.file(QStringLiteral("copy%1").arg(c, 2, 10, QLatin1Char('0')), data);
            files << loose(t.path(QStringLiteral("copy%1").arg(c, 2, 10, QLatin1Char('0'))));
            expected << files.last().url;
        }
        EXPECT_EQ(groupsOf(ClutterScanner::duplicates(files, 1)), QList<QStringList>{expected}) << copies;
    }
}

TEST(DuplicateFinder, oneFileUnderSeveralNamesIsNoDuplicate)
{
    const QByteArray data = content(300'000, 'h');
    TempTree t;
    t.file(QStringLiteral("target"), data)
        .hardlink(QStringLiteral("link"), QStringLiteral("target"))
        .file(QStringLiteral("copy"), data);
    const QString target = t.path(QStringLiteral("target"));
    const QString link = t.path(QStringLiteral("link"));
    const QString copy = t.path(QStringLiteral("copy"));

    // link is a hard link to target, so a pair of them, or one path twice, is one file and no
    // duplicate. When copy is present, the expected set holds copy and whichever name of the
    // target inode came first in the input, listed sorted.
    struct Case {
        QStringList input;
        QList<QStringList> groups;
    } const cases[] = {
        {{target, link}, {}},
        {{target, target}, {}},
        {{target, link, copy}, {{copy, target}}},
        {{link, target, copy}, {{copy, link}}},
        {{copy, copy, target}, {{copy, target}}},
    };
    for (const Case& c : cases) {
        QList<LooseFile> files;
        for (const QString& p : c.input)
            files << loose(p);
        EXPECT_EQ(groupsOf(ClutterScanner::duplicates(files, 1)), c.groups) << c.input.join(' ').toStdString();
    }
}

TEST(DuplicateFinder, vanishedFilesJoinNoSet)
{
    const QByteArray data = content(250'000, 'u');
    TempTree t;
    t.file(QStringLiteral("a"), data).file(QStringLiteral("b"), data).file(QStringLiteral("gone"), data);
    const QList<LooseFile> files{loose(t.path(QStringLiteral("a"))), loose(t.path(QStringLiteral("gone"))),
                                 loose(t.path(QStringLiteral("b")))};
    // gone is removed after the list is built, so duplicates meets a listed file it can't open and
    // must still group a and b.
    QFile::remove(t.path(QStringLiteral("gone")));
    EXPECT_EQ(groupsOf(ClutterScanner::duplicates(files, 1)),
              (QList<QStringList>{{t.path(QStringLiteral("a")), t.path(QStringLiteral("b"))}}));
}

TEST(DuplicateFinder, unreadableFilesJoinNoSet)
{
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    const QByteArray data = content(250'000, 'u');
    TempTree t;
    t.file(QStringLiteral("a"), data).file(QStringLiteral("b"), data);
    const QList<LooseFile> files{loose(t.path(QStringLiteral("a"))), loose(t.path(QStringLiteral("b")))};
    // chmod 0 leaves b in place with its size but unreadable, so a has no partner and no set
    // forms.
    t.chmod(QStringLiteral("b"), 0);
    EXPECT_TRUE(ClutterScanner::duplicates(files, 1).isEmpty());
    EXPECT_EQ(ClutterScanner::digest(t.path(QStringLiteral("b"))), std::nullopt);
}

TEST(DuplicateFinder, setsCarryTheWalkSizeAndSortByReclaimableBytes)
{
    TempTree t;
    const QByteArray ten = content(1000, '1');
    const QByteArray fifteen = content(1500, '2');
    const QByteArray small = content(1200, '3');
    t.file(QStringLiteral("ten/1"), ten).file(QStringLiteral("ten/2"), ten).file(QStringLiteral("ten/3"), ten);
    t.file(QStringLiteral("fifteen/1"), fifteen).file(QStringLiteral("fifteen/2"), fifteen);
    t.file(QStringLiteral("small/1"), small).file(QStringLiteral("small/2"), small);
    // The walk's allocated sizes stand in as bytes; the grouping uses logical sizes.
    const QList<LooseFile> files{
        loose(t.path(QStringLiteral("fifteen/2")), 15'000'000), loose(t.path(QStringLiteral("ten/3")), 10'000'000),
        loose(t.path(QStringLiteral("fifteen/1")), 15'000'000), loose(t.path(QStringLiteral("ten/1")), 10'100'000),
        loose(t.path(QStringLiteral("ten/2")), 10'000'000),     loose(t.path(QStringLiteral("small/1")), 999'999),
        loose(t.path(QStringLiteral("small/2")), 5'000'000),
    };
    // Reclaimable bytes are what keeping one copy frees. ten gives 2 × 10,000,000 = 20,000,000 and
    // fifteen gives 1 × 15,000,000, so ten comes first though its files are smaller. The small
    // pair, given 999,999 and 5,000,000 bytes, forms no set.
    const QList<DuplicateSet> sets = ClutterScanner::duplicates(files, ClutterScanner::kDuplicateMinBytes);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].files, (QStringList{t.path(QStringLiteral("ten/1")), t.path(QStringLiteral("ten/2")),
                                          t.path(QStringLiteral("ten/3"))}));
    EXPECT_EQ(sets[0].bytesEach, 10'000'000); // the first kept file in input order
    EXPECT_EQ(sets[0].id(), sets[0].files.join('|'));
    EXPECT_FALSE(sets[0].chosenByYou);
    EXPECT_EQ(sets[1].bytesEach, 15'000'000);
    // Empty input gives no sets.
    EXPECT_TRUE(ClutterScanner::duplicates({}, 1).isEmpty());
}

TEST(DuplicateFinder, keeperAndReason)
{
    const QString downloads = QStringLiteral("/home/ana/Downloads");
    // A fixed instant keeps every case's dates the same on each run.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const std::optional<QDateTime> none;
    struct File {
        const char* path;
        std::optional<QDateTime> added;
    };
    struct Case {
        const char* what;
        QList<File> files;
        const char* keep;
        DuplicateSet::KeepReason reason;
    } const cases[] = {
        {"outside Downloads beats older",
         {{"/home/ana/Downloads/a.pdf", now.addDays(-365)}, {"/home/ana/Desktop/a.pdf", now.addDays(-1)}},
         "/home/ana/Desktop/a.pdf", DuplicateSet::KeepReason::OutsideDownloads},
        {"earlier added outside Downloads",
         {{"/home/ana/Desktop/a.pdf", now.addDays(-1)}, {"/home/ana/Documents/a.pdf", now.addDays(-9)}},
         "/home/ana/Documents/a.pdf", DuplicateSet::KeepReason::Oldest},
        {"no dates: first in order",
         {{"/home/ana/Desktop/a.pdf", none}, {"/home/ana/Documents/a.pdf", none}},
         "/home/ana/Desktop/a.pdf", DuplicateSet::KeepReason::Oldest},
        {"a date beats a missing one",
         {{"/home/ana/Desktop/a.pdf", none}, {"/home/ana/Documents/a.pdf", now}},
         "/home/ana/Documents/a.pdf", DuplicateSet::KeepReason::Oldest},
        {"all in Downloads: earliest",
         {{"/home/ana/Downloads/x/a.pdf", now.addDays(-2)}, {"/home/ana/Downloads/a.pdf", now.addDays(-5)}},
         "/home/ana/Downloads/a.pdf", DuplicateSet::KeepReason::Oldest},
        {"a sibling of Downloads is not Downloads",
         {{"/home/ana/Desktop/a.pdf", now.addDays(-1)}, {"/home/ana/Downloads-old/a.pdf", now.addDays(-30)}},
         "/home/ana/Downloads-old/a.pdf", DuplicateSet::KeepReason::Oldest},
        {"equal dates: first in order",
         {{"/home/ana/Music/a.pdf", now}, {"/home/ana/Desktop/a.pdf", now}, {"/home/ana/Downloads/a.pdf", now}},
         "/home/ana/Music/a.pdf", DuplicateSet::KeepReason::OutsideDownloads},
    };
    for (const Case& c : cases) {
        QList<LooseFile> files;
        DuplicateSet set;
        for (const File& f : c.files) {
            files << loose(QString::fromUtf8(f.path), 2'000'000, f.added);
            set.files << QString::fromUtf8(f.path);
        }
        // The set's names are sorted the way duplicates returns them, while keeper still receives
        // the files in the given order, which decides ties.
        set.files.sort();
        set.keep = ClutterScanner::keeper(files, downloads);
        EXPECT_EQ(set.keep, QString::fromUtf8(c.keep)) << c.what;
        // reason is worked out from keep and the Downloads folder alone: OutsideDownloads when the
        // kept file is outside it, otherwise Oldest.
        EXPECT_EQ(set.reason(downloads), c.reason) << c.what;
        EXPECT_FALSE(set.extra().contains(set.keep)) << c.what;
        // extra is every file but the kept one.
        EXPECT_EQ(set.extra().size(), set.files.size() - 1) << c.what;
        // chosenByYou overrides whatever the paths and dates would give.
        set.chosenByYou = true;
        EXPECT_EQ(set.reason(downloads), DuplicateSet::KeepReason::YourChoice) << c.what;
    }
}

} // namespace
