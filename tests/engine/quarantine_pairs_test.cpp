// An item and the one that belongs to it (a Trash item and its record) move
// into the quarantine together or not at all, and fail once, by the first.
#include "engine/quarantine/quarantine.h"

#include "platform/file_ops.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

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
        const QString failing = *c.failing ? t.path(c.failing) : QString();
        const FileOps::ScopedHooks hooks(FileOps::Hooks{[&](const QString& from, const QString& to) {
            return from == failing ? EIO : FileOps::real().rename(from, to);
        }});
        Quarantine q(t.path("q"), {t.path("Trash")});
        const Quarantine::MoveResult r = q.move({{item, 4}, {record, 6, true}}, kNow, 7);
        EXPECT_EQ(FileOps::exists(item), !c.moves) << c.what;
        EXPECT_EQ(FileOps::exists(record), !c.moves) << c.what;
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
    const Quarantine::MoveResult r
        = q.move({{t.path("Trash/info/a.trashinfo"), 1, true}, {t.path("Trash/files/b"), 1}}, kNow, 7);
    EXPECT_TRUE(r.failed.isEmpty());
    ASSERT_EQ(r.batch.entries.size(), 1);
    EXPECT_EQ(r.batch.entries.first().original, t.path("Trash/files/b"));
    EXPECT_TRUE(FileOps::exists(t.path("Trash/info/a.trashinfo")));
}

} // namespace
