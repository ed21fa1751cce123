/*
 * Exercises the Quarantine store against real temporary folders: move takes items from allowed
 * roots into a per-batch folder with a manifest, batches lists what is on disk, restore puts
 * entries back, and purge or purgeExpired delete them. FileOps::ScopedHooks replace device lookup,
 * rename, makeDirectory or remove for one scope, so tests can inject items on other volumes, busy
 * files, races and crashes. Most tests share the QuarantineTest fixture, whose quarantine at q
 * sits beside the Downloads and Caches roots; the id and default-root tests stand alone. Each test
 * checks both the returned result and what is left on disk, often by decoding the manifest again.
 */
#include "engine/quarantine/quarantine.h"

#include "engine/clutter/clutter_places.h"
#include "engine/junk/simulators.h"
#include "platform/autostart_entries.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"
#include "platform/systemd_units.h"
#include "print_failure.h"
#include "scoped_time_zone.h"
#include "support/permissions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>

#include <sys/xattr.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1773480413, Qt::UTC); // 2026-03-14T09:26:53Z

using Failures = QList<ItemFailure>;

// Pairs every path with the same errno in the given order, because failure lists are compared
// exactly, order included.
Failures failures(const QStringList& paths, int error)
{
    Failures out;
    for (const QString& p : paths)
        out.append({p, error});
    return out;
}

// A home with two allowed roots and the quarantine beside them.
class QuarantineTest : public ::testing::Test {
protected:
    TempTree t;
    Quarantine q{t.path("q"), {t.path("Downloads"), t.path("Caches")}};

    QString dl(const QString& name) const { return t.path("Downloads/" + name); }
    // Full path of a stored name inside the batch folder named by the batch id.
    QString in(const Quarantine::Batch& b, const QString& stored) const { return t.path("q/" + b.id + "/" + stored); }

    static bool exists(const QString& path) { return FileOps::exists(path); }

    Quarantine::Batch moveFiles(const QStringList& names, qint64 bytes = 10, double keepDays = 7)
    {
        QList<Quarantine::Item> items;
        for (const QString& n : names) {
            t.sized("Downloads/" + n, bytes);
            items.append({dl(n), bytes});
        }
        const auto r = q.move(items, kNow, keepDays);
        EXPECT_TRUE(r.failed.isEmpty());
        return r.batch;
    }

    // Reads the manifest with a 1 << 20 (1048576) byte cap; a missing or undecodable manifest
    // yields a default Batch, so the caller's comparison fails instead of the test crashing.
    Quarantine::Batch onDisk(const QString& id) const
    {
        const auto data = FileOps::readFile(t.path("q/" + id + "/manifest.json"), 1 << 20);
        EXPECT_TRUE(data.has_value()) << id.toStdString();
        return Quarantine::decodeManifest(data.value_or(QByteArray())).value_or(Quarantine::Batch{});
    }

    // Writes the manifest directly, bypassing Quarantine, to stand for an edited, corrupt or
    // legacy batch.
    void writeManifest(const QString& folder, const QByteArray& json) { t.file("q/" + folder + "/manifest.json", json); }
};

TEST_F(QuarantineTest, nothingIsListedBeforeTheFirstMove)
{
    EXPECT_FALSE(exists(q.root()));
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST_F(QuarantineTest, moveMakesOneBatchWithNumberedNamesAndAManifest)
{
    t.file("Downloads/report.pdf", "pdf").file("Downloads/.hidden-dir/x", "x");
    // The trailing slash on ".hidden-dir/" is dropped from the recorded original, and stored names
    // are the item's index, a hyphen and the last path component.
    const auto r = q.move({{dl("report.pdf"), 3}, {dl(".hidden-dir/"), 4}}, kNow, 3);

    EXPECT_TRUE(r.failed.isEmpty());
    const QList<Quarantine::Entry> expected{{dl("report.pdf"), "0-report.pdf", 3}, {dl(".hidden-dir"), "1-.hidden-dir", 4}};
    EXPECT_EQ(r.batch.entries, expected);
    EXPECT_EQ(r.batch.keepDays, 3.0);
    EXPECT_EQ(r.batch.date, kNow);
    EXPECT_TRUE(r.batch.id.startsWith("2026-03-14T09-26-53Z-"));
    EXPECT_FALSE(exists(dl("report.pdf")));
    EXPECT_TRUE(exists(in(r.batch, "1-.hidden-dir/x")));
    EXPECT_TRUE(exists(t.path("q/.metadata_never_index")));
    // The attribute is read from the quarantine root; a failure with ENOTSUP skips the check, any
    // other outcome must yield exactly "false".
    char value[16] = {};
    const ssize_t n = ::getxattr(QFile::encodeName(q.root()).constData(), "user.xdg.robots.backup", value, sizeof value);
    if (n >= 0 || errno != ENOTSUP) { // some file systems keep no user attributes
        EXPECT_EQ(QByteArray(value, std::max<ssize_t>(n, 0)), "false");
    }
    EXPECT_EQ(onDisk(r.batch.id), r.batch);
    EXPECT_EQ(q.batches(), QList<Quarantine::Batch>{r.batch});
}

TEST_F(QuarantineTest, moveOfNothingLeavesNoBatch)
{
    const auto r = q.move({}, kNow, 7);
    EXPECT_TRUE(r.batch.entries.isEmpty());
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_FALSE(exists(t.path("q/" + r.batch.id)));
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST_F(QuarantineTest, moveRefusesAnItemOnAnotherVolumeAndKeepsThePositions)
{
    t.file("Downloads/a").file("Caches/b").file("Downloads/c");
    const QString other = t.path("Caches");
    // Reports Caches and everything below it as device 99 and all else as device 1, so Caches/b
    // looks like it lives on another volume.
    FileOps::ScopedHooks fake({.device = [&](const QString& p) -> std::optional<quint64> {
        return p.startsWith(other) ? 99 : 1;
    }});
    const auto r = q.move({{dl("a"), 1}, {t.path("Caches/b"), 2}, {dl("c"), 3}}, kNow, 7);

    EXPECT_EQ(r.failed, (Failures{{t.path("Caches/b"), EXDEV}}));
    EXPECT_TRUE(exists(t.path("Caches/b")));
    QStringList stored;
    for (const auto& e : onDisk(r.batch.id).entries)
        stored << e.stored;
    // Stored names keep each item's position in the request, so the refused item 1 leaves a gap
    // between 0-a and 2-c.
    EXPECT_EQ(stored, (QStringList{"0-a", "2-c"}));
}

TEST_F(QuarantineTest, anItemThatVanishedIsDroppedFromTheManifestAndReportedLast)
{
    t.file("Downloads/a").file("Downloads/c");
    // Only the Caches folder itself reports device 99, yet Caches/x is still refused with EXDEV.
    FileOps::ScopedHooks fake({.device = [&](const QString& p) -> std::optional<quint64> {
        return p == t.path("Caches") ? 99 : 1;
    }});
    t.file("Caches/x");
    const auto r = q.move({{dl("a"), 1}, {dl("gone"), 2}, {t.path("Caches/x"), 4}, {dl("c"), 3}}, kNow, 7);

    // The vanished item (index 1) is listed after the refused one (index 2): ENOENT failures go
    // last.
    EXPECT_EQ(r.failed, (Failures{{t.path("Caches/x"), EXDEV}, {dl("gone"), ENOENT}}));
    EXPECT_EQ(onDisk(r.batch.id), r.batch);
    EXPECT_EQ(r.batch.entries.size(), 2);
}

TEST_F(QuarantineTest, moveTakesEachItemOnceAndANestedItemWithItsFolder)
{
    t.file("Downloads/a/b/x", "x").file("Downloads/a/y", "y").file("Downloads/c", "c");
    // a/b lies inside a, so it travels with a; c and "c/" clean to the same path, and the second
    // "a" is a duplicate. Each kept item keeps the index of its first request, giving 1-a and 2-c.
    const auto r = q.move({{dl("a/b"), 1}, {dl("a"), 2}, {dl("c"), 3}, {dl("c/"), 3}, {dl("a"), 2}}, kNow, 7);

    EXPECT_TRUE(r.failed.isEmpty());
    const QList<Quarantine::Entry> expected{{dl("a"), "1-a", 2}, {dl("c"), "2-c", 3}};
    EXPECT_EQ(r.batch.entries, expected);
    EXPECT_EQ(onDisk(r.batch.id), r.batch);

    EXPECT_EQ(q.restore(r.batch).restored, expected);
    EXPECT_TRUE(exists(dl("a/b/x")));
    EXPECT_TRUE(exists(dl("a/y")));
    EXPECT_TRUE(exists(dl("c")));
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST_F(QuarantineTest, aNestedItemWhoseFolderStayedIsReportedNotMoved)
{
    t.file("Downloads/a/b/x", "x");
    // Renaming a fails with EBUSY; every other rename is real.
    FileOps::ScopedHooks stuck({.rename = [&](const QString& from, const QString& to) {
        return from == dl("a") ? EBUSY : FileOps::real().rename(from, to);
    }});
    const auto r = q.move({{dl("a"), 2}, {dl("a/b"), 1}}, kNow, 7);

    // a/b is not moved on its own once its folder failed; it is reported with the folder's error.
    EXPECT_EQ(r.failed, (Failures{{dl("a"), EBUSY}, {dl("a/b"), EBUSY}}));
    EXPECT_TRUE(r.batch.entries.isEmpty());
    EXPECT_TRUE(exists(dl("a/b/x")));
}

TEST_F(QuarantineTest, moveRefusesTheQuarantineAndWhatLiesInIt)
{
    const auto first = moveFiles({"a"});
    const QString batchFolder = t.path("q/" + first.id);
    // A stored item, its batch folder, the quarantine root, the marker file and the whole
    // temporary tree that contains the quarantine: each must be refused with EPERM.
    const QStringList inside{in(first, "0-a"), batchFolder, q.root(), t.path("q/.metadata_never_index"), t.root()};
    QList<Quarantine::Item> items;
    for (const QString& p : inside)
        items.append({p, 1});
    const auto r = q.move(items, kNow, 7);

    EXPECT_EQ(r.failed, failures(inside, EPERM));
    EXPECT_TRUE(r.batch.entries.isEmpty());
    EXPECT_EQ(q.batches(), QList<Quarantine::Batch>{first});
    EXPECT_TRUE(exists(in(first, "0-a")));
}

TEST_F(QuarantineTest, moveRefusesWhatCouldNeverBePutBack)
{
    // via/x reaches real/x through a link, Downloads is an allowed root itself and Elsewhere is
    // outside every root; only ok is movable.
    t.file("Downloads/real/x").symlink("Downloads/via", t.path("Downloads/real")).file("Elsewhere/f").file("Downloads/ok");
    const QStringList never{dl("via/x"), t.path("Downloads"), t.path("Elsewhere/f")};
    QList<Quarantine::Item> items;
    for (const QString& p : never)
        items.append({p, 1});
    items.append({dl("ok"), 1});
    const auto r = q.move(items, kNow, 7);

    EXPECT_EQ(r.failed, failures(never, EPERM));
    EXPECT_TRUE(exists(dl("real/x")));
    EXPECT_TRUE(exists(t.path("Elsewhere/f")));
    ASSERT_EQ(r.batch.entries.size(), 1);
    EXPECT_EQ(q.restore(r.batch).restored.size(), 1);
}

TEST_F(QuarantineTest, moveRenamesExactlyThePathItRecords)
{
    // "sub/.." through a linked folder leads the system elsewhere than the
    // cleaned path the manifest records.
    t.file("Downloads/x", "mine").file("Other/x", "other").dir("Other/deep").symlink("Downloads/sub", t.path("Other/deep"));
    // The second item is a relative path and is refused with EPERM; the first must move
    // Downloads/x, not the Other/x the system would reach through the link.
    const auto r = q.move({{dl("sub/../x"), 4}, {"Downloads/x", 4}}, kNow, 7);

    EXPECT_EQ(r.failed, (Failures{{"Downloads/x", EPERM}}));
    const QList<Quarantine::Entry> expected{{dl("x"), "0-x", 4}};
    EXPECT_EQ(r.batch.entries, expected);
    EXPECT_FALSE(exists(dl("x")));
    EXPECT_TRUE(exists(t.path("Other/x")));
    EXPECT_EQ(FileOps::readFile(in(r.batch, "0-x"), 16), QByteArray("mine"));
}

TEST_F(QuarantineTest, moveThrowsBeforeMovingWhenTheRootCannotBeMade)
{
    t.file("blocker", "a file where a folder should be").file("Downloads/a");
    // The root would have to be made inside a plain file, so move throws before touching any item.
    Quarantine blocked(t.path("blocker/q"), {t.path("Downloads")});
    EXPECT_THROW((void)blocked.move({{dl("a"), 1}}, kNow, 7), std::system_error);
    EXPECT_TRUE(exists(dl("a")));
}

TEST_F(QuarantineTest, aTakenBatchFolderIsNeverReused)
{
    t.file("Downloads/a");
    // A foreign manifest; "\/o" is JSON for "/o".
    const QByteArray other = R"({"id":"x","date":1,"entries":[{"original":"\/o","stored":"0-o","bytes":5}]})";
    QString first;
    // Another move takes the folder between choosing the id and creating it.
    FileOps::ScopedHooks race({.makeDirectory = [&](const QString& p) {
        if (first.isEmpty()) {
            first = p;
            // p.mid(root size + 1) turns the absolute folder into a path relative to the tree, as
            // t.file expects.
            t.file(p.mid(t.root().size() + 1) + "/manifest.json", other).file(p.mid(t.root().size() + 1) + "/0-o");
        }
        return FileOps::real().makeDirectory(p);
    }});
    const auto r = q.move({{dl("a"), 1}}, kNow, 7);

    // The move chose another folder, left the planted manifest untouched, and both batches are
    // listed.
    EXPECT_NE(t.path("q/" + r.batch.id), first);
    EXPECT_EQ(FileOps::readFile(first + "/manifest.json", 1 << 20), other);
    EXPECT_EQ(q.batches().size(), 2);
}

// Stops the process-like run of move after k renames, for every k: every item
// is at its old place or listed, and nothing listed is missing.
TEST_F(QuarantineTest, aCrashDuringMoveLosesNothingAndListsNothingAbsent)
{
    struct Crash {};
    const QStringList names{"a", "b", "c", "d"};
    // k runs from 0 to 4; the rename hook throws on the rename whose zero-based count equals k, so
    // k = 4 lets all four renames through.
    for (int k = 0; k <= names.size(); ++k) {
        SCOPED_TRACE(k);
        TempTree home;
        Quarantine store(home.path("q"), {home.path("Downloads")});
        QList<Quarantine::Item> items;
        for (const QString& n : names) {
            home.file("Downloads/" + n, n.toUtf8());
            items.append({home.path("Downloads/" + n), 1});
        }
        int renames = 0;
        {
            FileOps::ScopedHooks crash({.rename = [&](const QString& from, const QString& to) {
                if (renames++ == k)
                    throw Crash{};
                return FileOps::real().rename(from, to);
            }});
            try {
                (void)store.move(items, kNow, 7);
            } catch (const Crash&) {
            }
        }
        QSet<QString> listed;
        for (const auto& b : store.batches()) {
            for (const auto& e : b.entries) {
                EXPECT_TRUE(FileOps::exists(home.path("q/" + b.id + "/" + e.stored)));
                listed.insert(e.original);
            }
        }
        for (const auto& item : items)
            EXPECT_NE(FileOps::exists(item.path), listed.contains(item.path)) << item.path.toStdString();
        // Exactly the k renames that finished are listed, capped at the four items.
        EXPECT_EQ(listed.size(), std::min<qsizetype>(k, names.size()));
    }
}

TEST_F(QuarantineTest, restorePutsEverythingBackAndRemovesTheBatch)
{
    const auto b = moveFiles({"a", "b"});
    EXPECT_EQ(q.restore(b).restored.size(), 2);
    EXPECT_TRUE(exists(dl("a")) && exists(dl("b")));
    EXPECT_FALSE(exists(t.path("q/" + b.id)));
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST_F(QuarantineTest, restoreRecreatesMissingParents)
{
    t.file("Downloads/deep/er/a");
    const auto b = q.move({{dl("deep/er/a"), 1}}, kNow, 7).batch;
    // The whole parent chain is gone, so restore has to create deep and deep/er again.
    ASSERT_TRUE(QDir(dl("deep")).removeRecursively());
    EXPECT_EQ(q.restore(b).restored.size(), 1);
    EXPECT_TRUE(exists(dl("deep/er/a")));
}

// The value names nothing, the folder on disk still holds an item: the batch
// stays as it is.
TEST_F(QuarantineTest, restoreOrPurgeOfABatchWithoutEntriesKeepsItsFolder)
{
    const auto b = moveFiles({"a"});
    // Brace order is id, date, entries, keepDays; the empty entry list leaves the real batch,
    // whose manifest still names a, untouched.
    EXPECT_TRUE(q.restore({b.id, b.date, {}, b.keepDays}).restored.isEmpty());
    EXPECT_TRUE(q.purge({b.id, b.date, {}, b.keepDays}).removed.isEmpty());
    EXPECT_EQ(q.batches(), QList<Quarantine::Batch>{b});
}

// Each case points one entry's original at a place it must not go back to;
// the entry stays in the batch and nothing at that place changes.
TEST_F(QuarantineTest, restoreRefusesUnsafeOrOccupiedPlaces)
{
    struct Case {
        const char* name;
        std::function<QString()> original;
        int error;
    };
    // Each lambda prepares the tree and returns the original to plant; a dangling link counts as
    // occupied, and every place outside the allowed roots or at a root itself is EPERM.
    const QList<Case> cases{
        {"occupied", [&] { t.file("Downloads/taken", "mine"); return dl("taken"); }, EEXIST},
        {"dangling link", [&] { t.symlink("Downloads/link", "nowhere"); return dl("link"); }, EEXIST},
        {"relative", [&] { return QStringLiteral("Downloads/rel"); }, EPERM},
        {"outside every root", [&] { return t.path("Elsewhere/x"); }, EPERM},
        {"an allowed root itself", [&] { return t.path("Caches"); }, EPERM},
        {"inside the quarantine", [&] { return t.path("q/x"); }, EPERM},
        {"the quarantine", [&] { return t.path("q"); }, EPERM},
        {"dot-dot out of a root", [&] { return dl("../Elsewhere/y"); }, EPERM},
        {"below a linked folder", [&] { t.dir("Elsewhere/target").symlink("Downloads/via", t.path("Elsewhere/target")); return dl("via/x"); }, EPERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = moveFiles({"item"});
        b.entries[0].original = c.original();
        writeManifest(b.id, Quarantine::encodeManifest(b));
        // Snapshot of the link target, to prove restoring through via wrote nothing there.
        const QStringList before = QDir(t.path("Elsewhere/target")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        const auto back = q.restore(b);
        EXPECT_TRUE(back.restored.isEmpty());
        EXPECT_EQ(back.failed, (Failures{{b.entries[0].original, c.error}}));
        EXPECT_EQ(q.batches().value(0).entries, b.entries);
        EXPECT_TRUE(exists(in(b, "0-item")));
        EXPECT_EQ(QDir(t.path("Elsewhere/target")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
        EXPECT_FALSE(exists(t.path("Elsewhere/x")));
        EXPECT_FALSE(exists(t.path("q/x")));
        EXPECT_EQ(q.purge(b).freed, 10);
    }
    EXPECT_EQ(FileOps::readFile(dl("taken"), 100), QByteArray("mine"));
}

TEST_F(QuarantineTest, restoreKeepsWhatIsLeftInTheManifest)
{
    const auto b = moveFiles({"a", "b"});
    // A new file now occupies b's original, so only a comes back and the manifest keeps b's entry.
    t.file("Downloads/b", "new");
    EXPECT_EQ(q.restore(b).restored.size(), 1);
    EXPECT_EQ(onDisk(b.id).entries, QList<Quarantine::Entry>{b.entries.at(1)});
    EXPECT_EQ(FileOps::readFile(dl("b"), 100), QByteArray("new"));
}

TEST_F(QuarantineTest, restoreNeverReplacesWhatAppearsAtTheLastMoment)
{
    const auto b = moveFiles({"a"});
    // Creates the original just before every rename, so restore must refuse to replace what
    // appeared in between.
    FileOps::ScopedHooks race({.rename = [&](const QString& from, const QString& to) {
        t.file("Downloads/a", "arrived");
        return FileOps::real().rename(from, to);
    }});
    EXPECT_EQ(q.restore(b).restored.size(), 0);
    EXPECT_EQ(FileOps::readFile(dl("a"), 100), QByteArray("arrived"));
    EXPECT_TRUE(exists(in(b, "0-a")));
}

TEST_F(QuarantineTest, purgeReportsOnlyRemovedBytes)
{
    // Two 100-byte items, one deleted by hand: freed counts only the 100 actually removed, and the
    // batch folder still goes.
    const auto b = moveFiles({"a", "b"}, 100);
    ASSERT_TRUE(QFile::remove(in(b, "1-b")));
    EXPECT_EQ(q.purge(b).freed, 100);
    EXPECT_FALSE(exists(t.path("q/" + b.id)));
}

TEST_F(QuarantineTest, purgeOfAnInvalidIdDeletesNothing)
{
    const auto b = moveFiles({"a"});
    // Empty, dot-dot, traversal, a dotted name and an 81-character id are each rejected, so
    // nothing is freed and the real batch stays listed.
    for (const QString& id : QStringList{"", "..", "../q", b.id + "/..", "a.b", QString(81, 'A')}) {
        EXPECT_EQ(q.purge({id, b.date, b.entries, 7}).freed, 0) << id.toStdString();
    }
    EXPECT_EQ(q.batches(), QList<Quarantine::Batch>{b});
}

TEST_F(QuarantineTest, aBatchFolderSwappedForALinkIsNeitherPurgedNorRestoredThrough)
{
    const auto b = moveFiles({"a"});
    const QString folder = t.path("q/" + b.id);
    // The real batch folder is moved aside and replaced by a link to Mine, which holds a file with
    // the stored name.
    ASSERT_EQ(FileOps::renameNoReplace(folder, t.path("aside")), 0);
    t.file("Mine/0-a", "keep").symlink("q/" + b.id, t.path("Mine"));

    EXPECT_EQ(q.purge(b).freed, 0);
    EXPECT_EQ(q.restore(b).restored.size(), 0);
    EXPECT_TRUE(exists(t.path("Mine/0-a")));
    EXPECT_FALSE(exists(dl("a")));
}

TEST_F(QuarantineTest, purgeKeepsABatchWhoseEntryCouldNotBeDeleted)
{
    const auto b = moveFiles({"a", "b", "c"}, 100);
    const QString stuck = in(b, "1-b");
    {
        // Deleting 1-b fails with EBUSY, set in errno as a failing remove would; every other
        // removal is real.
        FileOps::ScopedHooks undeletable({.remove = [&](const QString& p) {
            if (p != stuck)
                return FileOps::real().remove(p);
            errno = EBUSY;
            return false;
        }});
        const auto purged = q.purge(b);
        EXPECT_EQ(purged.freed, 200);
        EXPECT_EQ(purged.removed, (QList<Quarantine::Entry>{b.entries.at(0), b.entries.at(2)}));
        // The failure names b's original path, not its stored path, and freed is 200 of the 300
        // bytes.
        EXPECT_EQ(purged.stayed, (Failures{{dl("b"), EBUSY}}));
    }
    // The remaining batch lists only b; purging it again frees its 100 bytes and removes the
    // folder.
    const QList<Quarantine::Batch> left{{b.id, b.date, {b.entries.at(1)}, b.keepDays}};
    EXPECT_EQ(q.batches(), left);
    EXPECT_EQ(q.purge(left.first()).freed, 100);
    EXPECT_FALSE(exists(t.path("q/" + b.id)));
}

TEST_F(QuarantineTest, purgeKeepsABatchWithAReadOnlySubfolder)
{
    // Where permission bits do not bind, the read-only folder cannot block removal, so the test
    // has no meaning there.
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    t.file("Downloads/dir/sub/x").file("Downloads/f");
    const auto b = q.move({{dl("dir"), 50}, {dl("f"), 7}}, kNow, 7).batch;
    // With mode 0555 nothing inside sub can be removed, so 0-dir stays and only f's 7 bytes are
    // freed.
    t.chmod("q/" + b.id + "/0-dir/sub", 0555);
    EXPECT_EQ(q.purge(b).freed, 7);
    EXPECT_EQ(q.batches().value(0).entries, QList<Quarantine::Entry>{b.entries.at(0)});
    // Makes the folder writable again so the temporary tree can be deleted.
    t.chmod("q/" + b.id + "/0-dir/sub", 0755);
}

TEST_F(QuarantineTest, purgeRemovesALinkNotTheFolderItPointsAt)
{
    t.file("Elsewhere/keep/precious", "data").symlink("Downloads/link", t.path("Elsewhere/keep"));
    // The link itself is stored; purging removes it and reports its recorded 1 byte while the
    // folder it pointed at survives.
    const auto b = q.move({{dl("link"), 1}}, kNow, 7).batch;
    ASSERT_EQ(b.entries.size(), 1);
    EXPECT_EQ(q.purge(b).freed, 1);
    EXPECT_TRUE(exists(t.path("Elsewhere/keep/precious")));
    EXPECT_FALSE(exists(t.path("q/" + b.id)));
}

TEST_F(QuarantineTest, purgeExpiredWaitsExactlyTheBatchDays)
{
    (void)moveFiles({"a"}, 3, 3);
    const auto plain = moveFiles({"b"}, 7);
    auto legacy = onDisk(plain.id);
    legacy.keepDays.reset();
    writeManifest(plain.id, Quarantine::encodeManifest(legacy));
    ASSERT_FALSE(Quarantine::encodeManifest(legacy).contains("keepDays"));

    // 259200 seconds is 3 × 86400; one second earlier nothing expires, so the limit is inclusive.
    EXPECT_EQ(q.purgeExpired(kNow.addSecs(259199)).freed, 0);
    EXPECT_EQ(q.purgeExpired(kNow.addSecs(259200)).freed, 3);
    EXPECT_EQ(q.purgeExpired(kNow.addSecs(604799)).freed, 0);
    // 604800 is 7 × 86400: the batch without keepDays expires after 7 days, like the default.
    EXPECT_EQ(q.purgeExpired(kNow.addSecs(604800)).freed, 7);
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST_F(QuarantineTest, batchesAreListedNewestFirstByTheirDate)
{
    writeManifest("Zeta", R"({"id":"Zeta","date":10,"entries":[{"original":"\/a","stored":"0-a","bytes":1}]})");
    writeManifest("Alpha", R"({"id":"Alpha","date":20,"entries":[{"original":"/a","stored":"0-a","bytes":1}]})");
    t.file("q/Zeta/0-a").file("q/Alpha/0-a");
    const auto list = q.batches();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).id, "Alpha");
    EXPECT_EQ(list.at(1).id, "Zeta");
    EXPECT_EQ(list.at(0).entries, list.at(1).entries);
}

// Edited and corrupt batches: each is skipped, or loses exactly the entries
// the rules say, and purging or restoring what is listed touches nothing
// outside its own folder.
TEST_F(QuarantineTest, editedManifestsAreReadOnlyAsFarAsTheyAreSafe)
{
    const QByteArray entryA = R"({"original":"\/o\/a","stored":"0-a","bytes":1})";
    auto manifest = [&](const QByteArray& entries, const QByteArray& extra = {}) {
        return R"({"id":"x","date":1.5,"entries":[)" + entries + "]" + extra + "}";
    };
    auto entry = [](const QByteArray& stored) {
        return R"({"original":"\/o\/b","stored":)" + stored + R"(,"bytes":2})";
    };
    struct Case {
        QString folder;
        QByteArray json;
        int listedEntries; // -1: the batch is not listed at all
    };
    // Wrong types or missing id, date or entries drop the whole batch, while a null keepDays, a
    // different id and unknown keys are tolerated. A bad second stored name drops only that entry,
    // "x/../0-a" resolves to 0-a by its last component, and folder names with a dot or over 80
    // characters are never listed.
    const QList<Case> cases{
        {"NotJson", "hello", -1},
        {"Truncated", manifest(entryA).chopped(3), -1},
        {"DateIsText", R"({"id":"x","date":"1","entries":[)" + entryA + "]}", -1},
        {"NoDate", R"({"id":"x","entries":[)" + entryA + "]}", -1},
        {"NoId", R"({"date":1,"entries":[)" + entryA + "]}", -1},
        {"EntriesNotArray", R"({"id":"x","date":1,"entries":{}})", -1},
        {"BytesIsText", manifest(R"({"original":"\/o","stored":"0-a","bytes":"1"})"), -1},
        {"BytesNotWhole", manifest(R"({"original":"\/o","stored":"0-a","bytes":1.5})"), -1},
        {"KeepDaysIsText", manifest(entryA, R"(,"keepDays":"7")"), -1},
        {"KeepDaysNull", manifest(entryA, R"(,"keepDays":null)"), 1},
        {"OtherId", R"({"entries":[)" + entryA + R"(],"date":3,"id":"Somebody-else","more":[]})", 1},
        {"DotDot", manifest(entryA + "," + entry(R"("..")")), 1},
        {"Dot", manifest(entryA + "," + entry(R"(".")")), 1},
        {"Empty", manifest(entryA + "," + entry(R"("")")), 1},
        {"Slash", manifest(entryA + "," + entry(R"("\/")")), 1},
        {"Manifest", manifest(entryA + "," + entry(R"("manifest.json")")), 1},
        {"NulName", manifest(entryA + "," + entry(R"("..\u0000x")")), 1},
        {"Nested", manifest(entryA + "," + entry(R"("x\/..\/0-a")")), 2},
        {"RelativeOriginal", manifest(R"({"original":"o\/a","stored":"0-a","bytes":1})"), 1},
        {"OriginalInQuarantine", manifest(R"({"original":")" + t.path("q/Alpha").toUtf8() + R"(","stored":"0-a","bytes":1})"), 1},
        {"With.Dot", manifest(entryA), -1},
        {QString(81, 'L'), manifest(entryA), -1},
        {QString(80, 'L'), manifest(entryA), 1},
    };
    t.file("q/Sentinel/0-a", "other batch").file("q/Sentinel/manifest.json", "{}").file("outside", "keep");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        writeManifest(c.folder, c.json);
        t.file(QString("q/%1/0-a").arg(c.folder), "a");
        const auto list = q.batches();
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.id == c.folder; });
        if (c.listedEntries < 0) {
            EXPECT_EQ(found, list.end());
        } else {
            ASSERT_NE(found, list.end());
            EXPECT_EQ(found->entries.size(), c.listedEntries);
            // Nothing comes back: /o lies outside every allowed root, and the relative or
            // in-quarantine originals are refused as well.
            EXPECT_EQ(q.restore(*found).restored.size(), 0);
            // Purge the batch as edited, with every hostile entry still in it.
            auto raw = Quarantine::decodeManifest(c.json).value();
            raw.id = c.folder;
            // Only the one present file is removed, so freed is 1; in the Nested case both entries
            // resolve to 0-a and the second finds nothing left to remove.
            EXPECT_EQ(q.purge(raw).freed, 1);
        }
        // The sentinel's "{}" manifest never decodes, so it is never listed; its files, the
        // outside file and the root must survive each case.
        EXPECT_TRUE(exists(t.path("q/Sentinel/0-a")));
        EXPECT_TRUE(exists(t.path("q/Sentinel/manifest.json")));
        EXPECT_TRUE(exists(t.path("outside")));
        EXPECT_TRUE(exists(t.path("q")));
        QDir(t.path("q/" + c.folder)).removeRecursively();
    }
}

TEST_F(QuarantineTest, aBatchFolderThatIsALinkIsNotFollowed)
{
    // A q entry that is a link to a well-formed batch elsewhere must not be listed.
    t.file("Elsewhere/b/manifest.json", R"({"id":"b","date":1,"entries":[{"original":"\/a","stored":"0-a","bytes":1}]})")
        .file("Elsewhere/b/0-a")
        .symlink("q/Linked", t.path("Elsewhere/b"));
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST_F(QuarantineTest, aStoredBrokenLinkStillCountsAsPresent)
{
    // A dangling link and a dot file both count as present, so both entries are listed and purging
    // frees 2 bytes.
    t.symlink("Downloads/dangling", "nowhere").file("Downloads/.dot");
    const auto b = q.move({{dl("dangling"), 1}, {dl(".dot"), 1}}, kNow, 7).batch;
    EXPECT_EQ(q.batches().value(0).entries.size(), 2);
    EXPECT_EQ(q.purge(b).freed, 2);
}

TEST_F(QuarantineTest, storedNamesResolveOnlyInsideTheBatchFolder)
{
    const QString id = "B-1";
    // A stored name resolves by its last component inside the batch folder; empty, dot, dot-dot,
    // "a/..", a bare slash and the manifest's own name resolve to nothing.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {"0-a", t.path("q/B-1/0-a")},
        {"x/y/0-a", t.path("q/B-1/0-a")},
        {"0-a/", t.path("q/B-1/0-a")},
        {"/", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"a/..", std::nullopt},
        {"manifest.json", std::nullopt},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(q.storedURL({"/o", stored, 1}, id), expected) << stored.toStdString();
    // An invalid batch id resolves to nothing even for a good stored name.
    EXPECT_EQ(q.storedURL({"/o", "0-a", 1}, "../B"), std::nullopt);
}

// The listing remembers folders that have not changed for a while; any
// change to a folder's names or to its manifest must show at once.
TEST_F(QuarantineTest, aRememberedListingFollowsEveryChange)
{
    const auto b = moveFiles({"a", "b", "c"});
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // Backdates the batch folder and its manifest by an hour so the listing treats them as settled
    // and may remember them.
    auto age = [&] {
        t.touch("q/" + b.id, old).touch("q/" + b.id + "/manifest.json", old);
    };
    age();
    ASSERT_EQ(q.batches().value(0).entries.size(), 3);
    // The second call may be served from the remembered listing and must agree with the first.
    ASSERT_EQ(q.batches().value(0).entries.size(), 3);

    ASSERT_TRUE(QFile::remove(in(b, "0-a")));
    // Deleting a stored file drops its entry at once.
    EXPECT_EQ(q.batches().value(0).entries, (QList<Quarantine::Entry>{b.entries.at(1), b.entries.at(2)}));

    age();
    (void)q.batches();
    auto edited = b;
    edited.entries.removeAt(2);
    writeManifest(b.id, Quarantine::encodeManifest(edited));
    // Backdating after the rewrite hides the edit from modification times, yet the listing must
    // show it.
    age();
    EXPECT_EQ(q.batches().value(0).entries, QList<Quarantine::Entry>{b.entries.at(1)});

    age();
    (void)q.batches();
    ASSERT_TRUE(QDir(t.path("q/" + b.id)).removeRecursively());
    // A removed batch folder must vanish from the listing at once.
    EXPECT_TRUE(q.batches().isEmpty());
}

TEST(QuarantineIds, newIdIsTheUtcSecondAndSixHexDigits)
{
    // "XST-2" is two hours east of UTC, so local 00:30 on 15 March is 22:30 on 14 March in UTC.
    const ScopedTimeZone twoHoursEast("XST-2");
    const QDateTime localHalfPast = QDateTime(QDate(2026, 3, 15), QTime(0, 30), Qt::LocalTime);
    const QString id = Quarantine::newID(localHalfPast);
    // The id is the UTC second with dashes, a Z, a hyphen and six upper-case hexadecimal digits.
    EXPECT_TRUE(QRegularExpression("^2026-03-14T22-30-00Z-[0-9A-F]{6}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(Quarantine::isValidID(id));
}

TEST(QuarantineIds, validIdsAreShortPlainNames)
{
    // Valid: up to 80 characters, even a lone hyphen. Invalid: empty, 81 characters, a leading
    // dot, a space, a slash, dot-dot, a non-ASCII letter or NUL.
    const QList<std::pair<QString, bool>> cases{
        {"2026-03-14T09-26-53Z-3F2A9C", true}, {QString(80, 'a'), true}, {"-", true},
        {"", false}, {QString(81, 'a'), false}, {".metadata_never_index", false}, {"a b", false},
        {"a/b", false}, {"..", false}, {"ñ", false}, {QString("a") + QChar(0), false},
    };
    for (const auto& [id, valid] : cases)
        EXPECT_EQ(Quarantine::isValidID(id), valid) << id.toStdString();
}

TEST(QuarantineRoots, everyPlaceTheAppMovesFromCanBeRestoredTo)
{
    const QStringList roots = Quarantine::defaultAllowedRoots();
    // 44 roots with the cache folder first, covering the autostart, systemd, state, code, trash,
    // clutter and personal folders, but never the home folder or the quarantine root.
    EXPECT_EQ(roots.size(), 44);
    EXPECT_TRUE(roots.contains(AutostartEntries::userFolder()));
    // A switched-off user unit moves its link from below this folder.
    EXPECT_TRUE(roots.contains(SystemdUnits::userFolder()));
    EXPECT_TRUE(roots.contains(HomeLayout::stateFolder()));
    for (const char* folder : {"src", "code", "dev", "git", "projects", "Projects", "repos", "workspace"})
        EXPECT_TRUE(roots.contains(HomeLayout::resolve(QString::fromLatin1(folder)))) << folder;
    EXPECT_FALSE(roots.contains(HomeLayout::home()));
    EXPECT_EQ(roots.first(), HomeLayout::cacheFolder());
    EXPECT_TRUE(roots.contains(HomeLayout::trashFolder()));
    for (const QString& folder : ClutterScanner::roots())
        EXPECT_TRUE(roots.contains(folder)) << folder.toStdString();
    for (const QString& folder : HomeLayout::personalFolders())
        EXPECT_TRUE(roots.contains(folder)) << folder.toStdString();
    EXPECT_FALSE(roots.contains(HomeLayout::quarantineRoot()));
    // The emulator's devices, wherever its settings keep them, but never a
    // setting that names the home folder or one above it.
    EXPECT_TRUE(roots.contains(Simulators::devicesFolder()));
    // The variable is process-wide, so its value is saved here and restored at the end.
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet("ANDROID_AVD_HOME") ? std::optional(qgetenv("ANDROID_AVD_HOME")) : std::nullopt;
    // Naming the home folder, its parent or / drops the devices root, leaving 43; an unrelated
    // /srv/avd is accepted as given.
    for (const QString& devices : {HomeLayout::home(), QFileInfo(HomeLayout::home()).path(), QStringLiteral("/")}) {
        qputenv("ANDROID_AVD_HOME", QFile::encodeName(devices));
        const QStringList named = Quarantine::defaultAllowedRoots();
        EXPECT_EQ(named.size(), 43) << devices.toStdString();
        EXPECT_FALSE(named.contains(devices)) << devices.toStdString();
    }
    qputenv("ANDROID_AVD_HOME", "/srv/avd");
    EXPECT_TRUE(Quarantine::defaultAllowedRoots().contains(QStringLiteral("/srv/avd")));
    if (saved)
        qputenv("ANDROID_AVD_HOME", *saved);
    else
        qunsetenv("ANDROID_AVD_HOME");
}

} // namespace
