// The quarantine when other callers and other programs act at the same time:
// listings taken mid-move, folders swapped for links under a call, two
// processes at once, cut-short moves, and names of the longest legal length.
#include "engine/quarantine/quarantine.h"

#include "model/app_environment.h"
#include "platform/file_ops.h"
#include "print_failure.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <functional>
#include <stop_token>

namespace {

// A fixed move time, so every batch made here is dated the same.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1773480413, Qt::UTC);

class QuarantineRaceTest : public ::testing::Test {
protected:
    // Declared before q, so the tree exists when q's initializer asks it for paths.
    TempTree t;
    Quarantine q{t.path("q"), {t.path("Downloads")}};

    QString dl(const QString& name) const { return t.path("Downloads/" + name); }
    // Where an entry's stored copy lies: the batch's folder under q, named by the batch id.
    QString in(const Quarantine::Batch& b, const QString& stored) const { return t.path("q/" + b.id + "/" + stored); }

    // Creates each file with its own name as content and returns move items with a nominal size of
    // 10.
    QList<Quarantine::Item> files(const QStringList& names)
    {
        QList<Quarantine::Item> items;
        for (const QString& n : names) {
            t.file("Downloads/" + n, n.toUtf8());
            items.append({dl(n), 10});
        }
        return items;
    }

    // Sorted so the originals across all batches compare regardless of listing order.
    QStringList listed() const
    {
        QStringList out;
        for (const auto& b : q.batches())
            for (const auto& e : b.entries)
                out << e.original;
        out.sort();
        return out;
    }

    QStringList outside() const
    {
        return QDir(t.path("Elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }
};

// A listing taken after the first of three renames shows the batch with one
// entry; whatever is then done with that stale value, the two items that
// arrived after it stay in the batch, listed and restorable.
TEST_F(QuarantineRaceTest, aListingTakenMidMoveCostsNoItem)
{
    struct Case {
        const char* name;
        std::function<void(const Quarantine::Batch& stale)> act;
        QStringList expectedListed;
    };
    // Through the stale batch, restore and purge touch only a, the one entry it knew of. When a
    // has been re-created, the restore is refused with EEXIST and a stays listed.
    const QList<Case> cases{
        {"restore", [&](const Quarantine::Batch& stale) { EXPECT_EQ(q.restore(stale).restored.size(), 1); },
         {dl("b"), dl("c")}},
        {"restore over a re-created item",
         [&](const Quarantine::Batch& stale) {
             t.file("Downloads/a", "new a");
             const auto back = q.restore(stale);
             EXPECT_EQ(back.failed, (QList<ItemFailure>{{dl("a"), EEXIST}}));
         },
         {dl("a"), dl("b"), dl("c")}},
        {"purge", [&](const Quarantine::Batch& stale) { EXPECT_EQ(q.purge(stale).removed.size(), 1); },
         {dl("b"), dl("c")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = files({"a", "b", "c"});
        std::optional<Quarantine::Batch> stale;
        int renames = 0;
        {
            // The post-increment is true on the second rename, so the snapshot is taken after a
            // has landed and before b moves.
            FileOps::ScopedHooks midway({.rename = [&](const QString& from, const QString& to) {
                if (renames++ == 1)
                    stale = q.batches().value(0);
                return FileOps::real().rename(from, to);
            }});
            // The hook's scope ends right after the move, so the act below runs on unhooked
            // renames.
            const auto moved = q.move(items, kNow, 7);
            ASSERT_EQ(moved.batch.entries.size(), 3);
        }
        ASSERT_TRUE(stale.has_value());
        ASSERT_EQ(stale->entries.size(), 1);

        c.act(*stale);
        EXPECT_EQ(listed(), c.expectedListed);
        for (const auto& b : q.batches())
            EXPECT_EQ(q.restore(b).failed.size(), c.expectedListed.contains(dl("a")) ? 1 : 0);
        EXPECT_EQ(FileOps::readFile(dl("b"), 100), QByteArray("b"));
        EXPECT_EQ(FileOps::readFile(dl("c"), 100), QByteArray("c"));
        // q is shared by every case, so files and batches are cleared for the next one.
        for (const char* n : {"a", "b", "c"})
            QFile::remove(dl(QString::fromLatin1(n)));
        for (const auto& b : q.batches())
            (void)q.purge(b);
        EXPECT_TRUE(q.batches().isEmpty());
    }
}

// Each case swaps a folder for a link to Elsewhere just before the call acts
// through it; Elsewhere holds files named like the entries.
TEST_F(QuarantineRaceTest, aFolderSwappedForALinkUnderACallIsNotFollowed)
{
    struct Case {
        const char* name;
        bool purge;
        bool swapParent; // the original's parent folder, else the batch folder
    };
    const QList<Case> cases{
        {"purge, batch folder", true, false},
        {"restore, batch folder", false, false},
        {"restore, a parent of the original", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree home;
        // A tree and quarantine of its own per case, so a swapped folder cannot carry over.
        Quarantine store(home.path("q"), {home.path("Downloads")});
        home.file("Downloads/sub/a", "a").file("Downloads/sub/b", "b");
        const auto b = store.move({{home.path("Downloads/sub/a"), 1}, {home.path("Downloads/sub/b"), 1}}, kNow, 7).batch;
        ASSERT_EQ(b.entries.size(), 2);
        // The names match the stored names 0-a and 1-b, so an entry followed through the link
        // would land on these files.
        home.file("Elsewhere/0-a", "theirs").file("Elsewhere/1-b", "theirs").file("Elsewhere/keep", "theirs");
        const QString batchFolder = home.path("q/" + b.id);
        const QString swapped = c.swapParent ? home.path("Downloads/sub") : batchFolder;
        // The first step the call makes below the root or in the allowed root.
        const QString trigger = c.swapParent ? home.path("Downloads") : batchFolder + "/0-a";
        bool done = false;
        {
            // The step hook fires on each path the call acts through; done limits the swap to the
            // first time the trigger is reached.
            FileOps::ScopedHooks swap({.step = [&](const QString& path) {
                if (done || path != trigger)
                    return;
                done = true;
                // The real folder is moved aside before the link takes its name, so any later
                // lookup by that name resolves into Elsewhere.
                ASSERT_EQ(::rename(QFile::encodeName(swapped).constData(), QFile::encodeName(home.path("aside")).constData()), 0);
                ASSERT_EQ(::symlink(QFile::encodeName(home.path("Elsewhere")).constData(), QFile::encodeName(swapped).constData()), 0);
            }});
            if (c.purge)
                (void)store.purge(b);
            else
                (void)store.restore(b);
        }
        EXPECT_TRUE(done);
        const QStringList there = QDir(home.path("Elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        // Nothing in Elsewhere was removed, added or overwritten.
        EXPECT_EQ(there, (QStringList{"0-a", "1-b", "keep"}));
        for (const QString& n : there)
            EXPECT_EQ(FileOps::readFile(home.path("Elsewhere/" + n), 100), QByteArray("theirs"));
        if (c.swapParent) {
            // The items stay in their batch, still listed and whole.
            EXPECT_EQ(store.batches().value(0).entries, b.entries);
            EXPECT_EQ(FileOps::readFile(batchFolder + "/0-a", 100), QByteArray("a"));
        } else if (!c.purge) {
            // Restored from the folder it opened, or left there: never lost.
            EXPECT_EQ(FileOps::readFile(home.path("Downloads/sub/a"), 100), QByteArray("a"));
        }
    }
}

// 255 bytes: one file name at its longest, in single- and three-byte characters.
TEST_F(QuarantineRaceTest, aNameOfTheLongestLegalLengthGoesInAndComesBackUnderItsOwnName)
{
    // 255 single-byte characters, the longest legal file name.
    const QString ascii(255, QLatin1Char('n'));
    const QString cjk(85, QChar(0x6587)); // 文, three bytes in UTF-8
    // 85 characters at three bytes each make exactly 255 bytes.
    ASSERT_EQ(QFile::encodeName(cjk).size(), 255);
    const auto moved = q.move(files({ascii, cjk}), kNow, 7);
    EXPECT_TRUE(moved.failed.isEmpty());
    ASSERT_EQ(moved.batch.entries.size(), 2);
    for (const auto& e : moved.batch.entries) {
        // Stored names elsewhere add an index prefix such as "0-", so a longest-length name still
        // has to fit in 255 bytes once stored.
        EXPECT_LE(QFile::encodeName(e.stored).size(), 255);
        EXPECT_TRUE(FileOps::exists(in(moved.batch, e.stored)));
    }
    EXPECT_EQ(q.batches().value(0).entries, moved.batch.entries);
    EXPECT_EQ(q.restore(moved.batch).restored.size(), 2);
    // The read limit of 300 is above 255, so a truncated read would show up as a mismatch.
    EXPECT_EQ(FileOps::readFile(dl(ascii), 300), ascii.toUtf8());
    EXPECT_EQ(FileOps::readFile(dl(cjk), 300), cjk.toUtf8());
}

TEST_F(QuarantineRaceTest, orphanBatchFoldersAreCleanedAndNothingElse)
{
    // Two minutes ago, old enough not to count as a fresh folder.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-120);
    // A move killed before its first item landed, and one killed while
    // writing its manifest.
    struct Kill {};
    {
        const auto items = files({"k"});
        // Throwing from the first rename leaves a batch folder before any item has landed.
        FileOps::ScopedHooks kill({.rename = [](const QString&, const QString&) -> int { throw Kill{}; }});
        EXPECT_THROW((void)q.move(items, kNow, 7), Kill);
    }
    const QStringList killed = QDir(t.path("q")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(killed.size(), 1);
    // A folder holding only a partial temporary manifest, backdated.
    t.file("q/2026-01-01T00-00-00Z-AAAAAA/manifest.json.x1Y2z3", "{\"id\":").touch("q/2026-01-01T00-00-00Z-AAAAAA", old);
    t.touch("q/" + killed.first(), old);
    // Kept: a batch with a present item, a folder with something else in it,
    // a fresh one, and one whose manifest names its temporary-looking item.
    const auto kept = q.move(files({"kept"}), kNow, 7).batch;
    t.touch("q/" + kept.id, old);
    t.file("q/2026-01-01T00-00-00Z-BBBBBB/manifest.json").file("q/2026-01-01T00-00-00Z-BBBBBB/stray", "x")
        .touch("q/2026-01-01T00-00-00Z-BBBBBB", old);
    // Not backdated, so it counts as fresh and is kept.
    t.file("q/2026-01-01T00-00-00Z-CCCCCC/manifest.json");
    // Its listed entry's stored name looks like a temporary manifest, but the manifest names it,
    // so it is kept.
    t.file("q/2026-01-01T00-00-00Z-DDDDDD/manifest.json",
           R"({"id":"x","date":1000000000,"entries":[{"original":"\/a","stored":"manifest.json.item","bytes":1}]})")
        .file("q/2026-01-01T00-00-00Z-DDDDDD/manifest.json.item", "item")
        .touch("q/2026-01-01T00-00-00Z-DDDDDD", old);

    const QStringList before = QDir(t.path("q")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The lock-free listing never removes anything.
    (void)q.batches();
    EXPECT_EQ(QDir(t.path("q")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);

    // Nothing has expired, since keepDays is 7 and the time is the move time, so nothing is freed.
    // The call still removes the two orphan folders.
    EXPECT_EQ(q.purgeExpired(kNow).freed, 0);
    QStringList after = QDir(t.path("q")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expected{kept.id, "2026-01-01T00-00-00Z-BBBBBB", "2026-01-01T00-00-00Z-CCCCCC",
                         "2026-01-01T00-00-00Z-DDDDDD"};
    expected.sort();
    EXPECT_EQ(after, expected);
    const auto listed = q.batches();
    EXPECT_TRUE(std::find(listed.cbegin(), listed.cend(), kept) != listed.cend());
    // The throw came before any rename, so k never left Downloads.
    EXPECT_EQ(FileOps::readFile(dl("k"), 10), QByteArray("k"));
}

TEST_F(QuarantineRaceTest, anExpiryPurgeStopsBetweenEntriesAndKeepsTheRest)
{
    // keepDays of 1, purged two days later, so the batch has expired.
    const auto b = q.move(files({"a", "b", "c"}), kNow, 1).batch;
    std::stop_source stop;
    // Stop is requested when the purge reaches the first stored item; that item is still removed,
    // and the entries after it are reported with ECANCELED.
    FileOps::ScopedHooks asked({.step = [&](const QString& path) {
        if (path == in(b, "0-a"))
            stop.request_stop();
    }});
    const auto purged = q.purgeExpired(kNow.addDays(2), stop.get_token());
    EXPECT_EQ(purged.removed, QList<Quarantine::Entry>{b.entries.at(0)});
    EXPECT_EQ(purged.stayed, (QList<ItemFailure>{{dl("b"), ECANCELED}, {dl("c"), ECANCELED}}));
    // The batch is still listed, holding the entries that were not removed.
    EXPECT_EQ(q.batches().value(0).entries, b.entries.mid(1));
}

// Two processes at once, each looping for a bounded time: it moves its own
// items and shared ones, restores every batch it lists and purges some of
// its own. Afterwards every item is at its place or in a listed batch,
// byte-identical, unless a purge reported it removed.
constexpr int kItemsEach = 12;
constexpr int kRoundMs = 1500;

// Each file's bytes are its own name repeated, so a swapped or truncated file shows up.
QString content(const QString& name)
{
    return name.repeated(50);
}

// who's own items plus twelve shared names, identical for both processes.
QStringList ownNames(const QString& who)
{
    QStringList out;
    for (int i = 0; i < kItemsEach; ++i)
        out << who + "/" + who + QString::number(i);
    for (int i = 0; i < kItemsEach; ++i)
        out << "shared/s" + QString::number(i);
    return out;
}

// One process's round; returns the originals its purges removed.
QStringList playRound(const QString& root, const QString& downloads, const QString& who)
{
    // Each process makes its own Quarantine over the same root and folder.
    Quarantine store(root, {downloads});
    QStringList removed;
    QList<QString> mine; // batch ids this process made
    auto* random = QRandomGenerator::global();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kRoundMs) {
        QList<Quarantine::Item> items;
        for (const QString& n : ownNames(who)) {
            // About a third of the items still present are picked each pass.
            if (random->bounded(3) == 0 && FileOps::exists(downloads + "/" + n))
                items.append({downloads + "/" + n, 1});
        }
        const auto moved = store.move(items, QDateTime::currentDateTimeUtc(), 7);
        if (!moved.batch.entries.isEmpty())
            mine << moved.batch.id;
        for (const auto& b : store.batches()) {
            // Only batches this process made are purged, one time in four; otherwise a batch is
            // restored half the time.
            if (random->bounded(4) == 0 && mine.contains(b.id)) {
                for (const auto& e : store.purge(b).removed)
                    removed << e.original;
            } else if (random->bounded(2) == 0) {
                (void)store.restore(b);
            }
        }
    }
    return removed;
}

// Disabled, so it runs only when the parent starts this binary with the filter and flag; the paths
// come from three environment variables.
TEST(QuarantineTwoProcesses, DISABLED_childRound)
{
    const QString root = qEnvironmentVariable("TOVALIN_RACE_ROOT");
    const QString downloads = qEnvironmentVariable("TOVALIN_RACE_DOWNLOADS");
    const QString out = qEnvironmentVariable("TOVALIN_RACE_OUT");
    ASSERT_FALSE(root.isEmpty() || downloads.isEmpty() || out.isEmpty());
    const QStringList removed = playRound(root, downloads, "child");
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes the originals its purges removed, one per line, for the parent to read.
    file.write(removed.join('\n').toUtf8());
}

TEST(QuarantineTwoProcesses, noItemVanishesWhenTwoProcessesWorkAtOnce)
{
    TempTree t;
    const QString downloads = t.path("Downloads");
    QStringList all = ownNames("parent") + ownNames("child");
    // The shared names appear in both lists and are created only once.
    all.removeDuplicates();
    for (const QString& n : all)
        t.file("Downloads/" + n, content(n).toUtf8());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVALIN_RACE_ROOT", t.path("q"));
    env.insert("TOVALIN_RACE_DOWNLOADS", downloads);
    env.insert("TOVALIN_RACE_OUT", t.path("child-removed.txt"));
    child.setProcessEnvironment(env);
    // The child is this same test binary, filtered to the child round.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=QuarantineTwoProcesses.DISABLED_childRound", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted(Waits::ceiling()));
    QStringList removed = playRound(t.path("q"), downloads, "parent");
    // Allows up to ten times the round length for the child to finish.
    ASSERT_TRUE(child.waitForFinished(Waits::ceiling(kRoundMs * 10)));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // The child's list is read up to 1 MiB; a missing file gives an empty list.
    removed += QString::fromUtf8(FileOps::readFile(t.path("child-removed.txt"), 1 << 20).value_or("")).split('\n', Qt::SkipEmptyParts);

    Quarantine q(t.path("q"), {downloads});
    QHash<QString, QString> stored; // original -> where it is kept
    for (const auto& b : q.batches()) {
        for (const auto& e : b.entries) {
            // No original may appear in two batches.
            EXPECT_FALSE(stored.contains(e.original)) << e.original.toStdString();
            stored.insert(e.original, t.path("q/" + b.id + "/" + e.stored));
        }
    }
    for (const QString& n : all) {
        const QString original = downloads + "/" + n;
        const bool home = FileOps::exists(original);
        const bool kept = stored.contains(original);
        const bool purged = removed.contains(original);
        // Every item is in exactly one place: at its original path, in a listed batch, or reported
        // removed by a purge.
        EXPECT_EQ(int(home) + int(kept) + int(purged), 1) << n.toStdString() << " home " << home << " kept " << kept
                                                          << " purged " << purged;
        if (home) {
            EXPECT_EQ(FileOps::readFile(original, 1 << 16), content(n).toUtf8()) << n.toStdString();
        }
        if (kept) {
            EXPECT_EQ(FileOps::readFile(stored.value(original), 1 << 16), content(n).toUtf8()) << n.toStdString();
        }
    }
}

} // namespace
