// An item and the one that belongs to it (a Trash item and its record) move
// into the quarantine together or not at all, and fail once, by the first;
// what stands in for an item once it has gone is made with its move and
// taken away with its return.
#include "engine/quarantine/quarantine.h"

#include "platform/file_ops.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <cerrno>

namespace {

// A fixed move time keeps the tests independent of the clock.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1773480413, Qt::UTC);

TEST(QuarantinePairs, moveTogetherOrNotAtAll)
{
    struct Case {
        const char* what;
        const char* item;   // below the tree
        const char* record; // below the tree
        const char* failing; // a rename from here fails with EIO; "" for none
        bool moves;
        int why; // the item's failure when it stays
    };
    // A failure is reported once, against the item, even when it is the record's rename that
    // fails. A path outside the allowed Trash root gives EPERM.
    const Case cases[] = {
        {"both move", "Trash/files/a", "Trash/info/a.trashinfo", "", true, 0},
        {"the item can't", "Trash/files/a", "Trash/info/a.trashinfo", "Trash/files/a", false, EIO},
        {"the record can't", "Trash/files/a", "Trash/info/a.trashinfo", "Trash/info/a.trashinfo", false, EIO},
        {"the record is not allowed", "Trash/files/a", "Elsewhere/a.trashinfo", "", false, EPERM},
        {"the item is not allowed", "Elsewhere/a", "Trash/info/a.trashinfo", "", false, EPERM},
    };
    for (const Case& c : cases) {
        TempTree t;
        t.file(c.item, "item").file(c.record, "record");
        const QString item = t.path(c.item);
        const QString record = t.path(c.record);
        // An empty path never matches a rename source, so no rename fails in that case.
        const QString failing = *c.failing ? t.path(c.failing) : QString();
        // Renames from the failing path report EIO and all others go through. The hooks are
        // scoped, so they are removed at the end of each iteration.
        const FileOps::ScopedHooks hooks(FileOps::Hooks{[&](const QString& from, const QString& to) {
            return from == failing ? EIO : FileOps::real().rename(from, to);
        }});
        Quarantine q(t.path("q"), {t.path("Trash")});
        // The third field marks the record as belonging to the item before it. The sizes match the
        // lengths of the contents written above.
        const Quarantine::MoveResult r = q.move({{item, 4}, {record, 6, true}}, kNow, 7);
        EXPECT_EQ(FileOps::exists(item), !c.moves) << c.what;
        EXPECT_EQ(FileOps::exists(record), !c.moves) << c.what;
        // All or nothing: on a failure there are no entries, no batch is listed, and both files
        // stay in place.
        EXPECT_EQ(r.batch.entries.size(), c.moves ? 2 : 0) << c.what;
        const QList<ItemFailure> failed
            = c.moves ? QList<ItemFailure>{} : QList<ItemFailure>{{item, c.why}};
        EXPECT_EQ(r.failed, failed) << c.what;
        EXPECT_EQ(q.batches().size(), c.moves ? 1 : 0) << c.what;
    }
}

TEST(QuarantinePairs, aRecordWithNoItemBeforeItNeverMoves)
{
    TempTree t;
    t.file("Trash/info/a.trashinfo", "record").file("Trash/files/b", "b");
    Quarantine q(t.path("q"), {t.path("Trash")});
    // The record comes first, so it has no item before it to belong to. It is skipped without a
    // failure, and b moves alone.
    const Quarantine::MoveResult r
        = q.move({{t.path("Trash/info/a.trashinfo"), 1, true}, {t.path("Trash/files/b"), 1}}, kNow, 7);
    EXPECT_TRUE(r.failed.isEmpty());
    ASSERT_EQ(r.batch.entries.size(), 1);
    EXPECT_EQ(r.batch.entries.first().original, t.path("Trash/files/b"));
    EXPECT_TRUE(FileOps::exists(t.path("Trash/info/a.trashinfo")));
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, so a missing file compares equal to
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(QuarantineStandIns, aStandInIsMadeWithTheMoveAndTakenAwayByThePutBack)
{
    struct Case {
        const char* what;
        const char* standIn; // below the tree
        QByteArray content;
        const char* link;
    };
    const Case cases[] = {
        {"a file in the item's place", "auto/a.desktop", "[Desktop Entry]\nHidden=true\n", ""},
        {"a link beside it", "units/a.service", {}, "/dev/null"},
    };
    for (const Case& c : cases) {
        TempTree t;
        t.file("auto/a.desktop", "mine").dir("units");
        const QString item = t.path("auto/a.desktop");
        const QString standIn = t.path(c.standIn);
        Quarantine q(t.path("q"), {t.path("auto"), t.path("units")});
        const Quarantine::StandIn made{standIn, c.content, QString::fromLatin1(c.link)};
        Quarantine::Item moving{item, 4};
        moving.standIn = made;
        const Quarantine::MoveResult r = q.move({moving}, kNow, 7);
        ASSERT_TRUE(r.failed.isEmpty()) << c.what;
        if (*c.link) {
            EXPECT_EQ(FileOps::linkTarget(FileOps::Folder::open(t.path("units")), "a.service"),
                      QString::fromLatin1(c.link))
                << c.what;
        } else {
            EXPECT_EQ(contentOf(standIn), c.content) << c.what;
        }
        ASSERT_EQ(q.batches().size(), 1) << c.what;
        EXPECT_EQ(q.batches().first().entries.first().standIn, made) << c.what;

        const Quarantine::RestoreResult back = q.restore(q.batches().first());
        EXPECT_TRUE(back.failed.isEmpty()) << c.what;
        EXPECT_EQ(contentOf(item), "mine") << c.what;
        if (*c.link) {
            EXPECT_FALSE(FileOps::exists(standIn)) << c.what;
        }
        EXPECT_TRUE(q.batches().isEmpty()) << c.what;
    }
}

// A stand-in someone changed since is theirs: the put-back leaves it, and an
// item whose place it holds stays in the quarantine.
TEST(QuarantineStandIns, aChangedStandInIsLeftAndBlocksOnlyItsOwnPlace)
{
    TempTree t;
    t.file("auto/a.desktop", "mine").file("auto/b.desktop", "b").dir("units");
    Quarantine q(t.path("q"), {t.path("auto"), t.path("units")});
    Quarantine::Item a{t.path("auto/a.desktop"), 4};
    a.standIn = Quarantine::StandIn{t.path("auto/a.desktop"), "hidden", {}};
    Quarantine::Item b{t.path("auto/b.desktop"), 1};
    b.standIn = Quarantine::StandIn{t.path("units/b.service"), {}, "/dev/null"};
    ASSERT_TRUE(q.move({a, b}, kNow, 7).failed.isEmpty());
    t.file("auto/a.desktop", "edited by hand");
    QFile::remove(t.path("units/b.service"));
    t.file("units/b.service", "[Service]\n");

    const Quarantine::RestoreResult back = q.restore(q.batches().first());
    EXPECT_EQ(back.failed, (QList<ItemFailure>{{t.path("auto/a.desktop"), EEXIST}}));
    EXPECT_EQ(contentOf(t.path("auto/a.desktop")), "edited by hand");
    EXPECT_EQ(contentOf(t.path("auto/b.desktop")), "b");
    EXPECT_EQ(contentOf(t.path("units/b.service")), "[Service]\n");
    ASSERT_EQ(q.batches().size(), 1);
    // The batch stays, holding only a's entry.
    EXPECT_EQ(q.batches().first().entries.size(), 1);
}

// A stand-in that can't be made, or would lie where nothing may be written,
// keeps its item where it was.
TEST(QuarantineStandIns, anItemWhoseStandInCantBeMadeStays)
{
    struct Case {
        const char* what;
        const char* standIn;
        int why;
    };
    // The climbing path starts under an allowed folder but leaves it through "..", and is refused
    // like any other path outside.
    const Case cases[] = {
        {"something is there", "units/taken.service", EEXIST},
        {"outside the allowed folders", "etc/a.service", EPERM},
        {"a path that climbs", "units/../etc/a.service", EPERM},
    };
    for (const Case& c : cases) {
        TempTree t;
        t.file("auto/a.desktop", "mine").file("units/taken.service", "theirs").dir("etc");
        Quarantine q(t.path("q"), {t.path("auto"), t.path("units")});
        Quarantine::Item item{t.path("auto/a.desktop"), 4};
        item.standIn = Quarantine::StandIn{t.root() + "/" + c.standIn, {}, "/dev/null"};
        const Quarantine::MoveResult r = q.move({item}, kNow, 7);
        EXPECT_EQ(r.failed, (QList<ItemFailure>{{item.path, c.why}})) << c.what;
        EXPECT_EQ(contentOf(item.path), "mine") << c.what;
        // Nothing already there is overwritten, nothing is created outside, and no batch is
        // recorded.
        EXPECT_EQ(contentOf(t.path("units/taken.service")), "theirs") << c.what;
        EXPECT_FALSE(FileOps::exists(t.path("etc/a.service"))) << c.what;
        EXPECT_TRUE(q.batches().isEmpty()) << c.what;
    }
}

} // namespace
