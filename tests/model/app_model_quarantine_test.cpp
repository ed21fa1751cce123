/*
 * Tests AppModel's restore, purge and purge-all actions over a temporary quarantine store.
 * `quarantineFiles` creates 1000-byte files in Downloads and moves them into one batch through a
 * `Quarantine` value. The tests then compare the model's toasts (in English and Spanish), its
 * tones, its activity totals and its batch list with the store. File failures come from occupied
 * places or from `FileOps` hooks that fail only chosen paths. `expectNothingLost` checks that
 * every kept original ends up in exactly one place.
 */
#include "model_fixture.h"

#include "platform/file_ops.h"

#include <cerrno>

#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>

using QuarantineActionsTest = ModelTest;

namespace {

// Moves `count` fresh files of 1000 bytes each out of Downloads into one batch.
Quarantine::Batch quarantineFiles(Quarantine quarantine, TempTree& tree, const QString& tag, int count,
                                  const QDateTime& when)
{
    // Each file is 1000 bytes, so a batch of n files frees n × 1000 bytes, which shows in the KB
    // figures the toasts report.
    QList<Quarantine::Item> items;
    for (int i = 0; i < count; ++i) {
        // The tag keeps file names unique across cases that share one tree, for example "3-0.bin"
        // and "3-1.bin".
        const QString relative = QStringLiteral("home/Downloads/%1-%2.bin").arg(tag).arg(i);
        tree.sized(relative, 1000);
        items.append({tree.path(relative), 1000});
    }
    return quarantine.move(items, when, 7).batch;
}

} // namespace

TEST_F(QuarantineActionsTest, restoreTellsHowManyCameBackAndHowManyStayed)
{
    struct Case {
        int entries;
        int occupied;
        const char* english;
        const char* spanish;
    };
    const Case cases[] = {
        {3, 0, "Put 3 items back where they were.", "Devolví 3 elementos a su lugar."},
        {1, 0, "Put 1 item back where it was.", "Devolví 1 elemento a su lugar."},
        {3, 1, "Put back 2; 1 stays in quarantine (something is already in its place).",
         "Devolví 2; 1 sigue en la cuarentena (ya hay algo en su lugar)."},
        {2, 2, "Put back 0; 2 stay in quarantine (something is already in their place).",
         "Devolví 0; 2 siguen en la cuarentena (ya hay algo en su lugar)."},
        {0, 0, "Put 0 items back where they were.", "Devolví 0 elementos a su lugar."},
    };
    const auto model = makeModel();
    int run = 0;
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(QStringLiteral("%1 entries, %2 occupied, %3")
                             .arg(c.entries).arg(c.occupied).arg(QLatin1String(language))
                             .toStdString());
            setLanguage(language);
            const QString tag = QString::number(++run);
            // A batch with zero entries is built by hand and never stored, so the restore sees a
            // batch with nothing in it.
            Quarantine::Batch batch = c.entries == 0
                ? Quarantine::Batch{Quarantine::newID(m_now), m_now, {}, 7.0}
                : quarantineFiles(quarantine(), m_tree, tag, c.entries, m_now);
            // Writing a file at the first `c.occupied` originals takes their places, so those
            // entries cannot be put back.
            for (int i = 0; i < c.occupied; ++i)
                m_tree.file(QStringLiteral("home/Downloads/%1-%2.bin").arg(tag).arg(i), "new");

            ASSERT_TRUE(await(model->restore(batch)));
            ASSERT_TRUE(model->toast().has_value());
            EXPECT_EQ(model->toast()->text,
                      QString::fromUtf8(QLatin1String(language) == QLatin1String("es") ? c.spanish
                                                                                       : c.english));
            EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);
            EXPECT_EQ(model->batches(), quarantine().batches());
            qint64 stayed = 0;
            for (const Quarantine::Batch& listed : model->batches())
                stayed += listed.id == batch.id ? listed.entries.size() : 0;
            EXPECT_EQ(stayed, c.occupied);
        }
    }
}

TEST_F(QuarantineActionsTest, purgesRecordTheFreedBytesAndSayHowMuch)
{
    const auto model = makeModel();
    const Quarantine::Batch one = quarantineFiles(quarantine(), m_tree, QStringLiteral("a"), 2, m_now);
    // One second later, so it becomes a separate second batch of 3 files.
    quarantineFiles(quarantine(), m_tree, QStringLiteral("b"), 3, m_now.addSecs(1));
    ASSERT_TRUE(await(model->purge(one)));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Freed 2 KB."));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
    // Two files of 1000 bytes each.
    EXPECT_EQ(model->activity().total(), 2000);
    ASSERT_EQ(model->batches().size(), 1);

    // A batch already gone frees nothing and records nothing.
    setLanguage("es");
    // Purging the same batch again finds nothing: the toast says 0 KB and the activity total stays
    // at 2000.
    ASSERT_TRUE(await(model->purge(one)));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Liberé 0 KB."));
    EXPECT_EQ(model->activity().total(), 2000);

    // Batches made after the call are left alone.
    const QFuture<void> all = model->purgeAll();
    // This batch is created after `purgeAll` was called, so it must survive. Only batch "b" is
    // freed, adding 3000 and giving 5000.
    const Quarantine::Batch later = quarantineFiles(quarantine(), m_tree, QStringLiteral("c"), 1, m_now.addSecs(2));
    ASSERT_TRUE(await(all));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Liberé 3 KB."));
    EXPECT_EQ(model->activity().total(), 5000);
    const QList<Quarantine::Batch> left = quarantine().batches();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().id, later.id);
}

TEST_F(QuarantineActionsTest, purgeAllOfAnEmptyQuarantineSaysZeroAndRecordsNothing)
{
    const auto model = makeModel();
    ASSERT_TRUE(await(model->purgeAll()));
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Freed 0 KB."));
    EXPECT_TRUE(model->activity().days().isEmpty());
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(QuarantineActionsTest, purgingAnUnknownIdDoesNothingAtAll)
{
    const auto model = makeModel();
    quarantineFiles(quarantine(), m_tree, QStringLiteral("a"), 1, m_now);
    QSignalSpy changed(model.get(), &AppModel::changed);
    // This id belongs to no stored batch.
    const QFuture<void> purge = model->purge(QStringLiteral("2026-03-14T09-00-00Z-ABCDEF"));
    // Finishes at once. The wait then gives any queued work time to emit a change or a toast,
    // which must not happen.
    EXPECT_TRUE(purge.isFinished());
    QTest::qWait(50);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model->toast().has_value());
    EXPECT_EQ(quarantine().batches().size(), 1);
}

namespace {

// Every file of `originals` (those no purge freed) is either back in its
// place or stored in exactly one listed batch, and the model lists what the
// store lists.
void expectNothingLost(const AppModel& model, const Quarantine& store, const QStringList& originals)
{
    // Compares the model's list with a fresh read of the store before counting copies.
    const QList<Quarantine::Batch> listed = store.batches();
    EXPECT_EQ(model.batches(), listed);
    for (const QString& original : originals) {
        int stored = 0;
        for (const Quarantine::Batch& batch : listed) {
            for (const Quarantine::Entry& entry : batch.entries) {
                // Counts a stored copy only if the entry's stored file is really on disk, not just
                // listed.
                if (entry.original == original && QFileInfo::exists(*store.storedURL(entry, batch.id)))
                    ++stored;
            }
        }
        // Each original must be in exactly one place: either back on disk or stored in one batch,
        // never both and never neither.
        EXPECT_EQ(stored + (QFileInfo::exists(original) ? 1 : 0), 1) << original.toStdString();
    }
}

} // namespace

TEST_F(QuarantineActionsTest, aSecondClickOnABusyBatchStartsNothing)
{
    // `PurgeOther` targets the second batch, which the first action does not touch, except for
    // `PurgeAll`, which never precedes it here.
    enum class Action { Restore, Purge, PurgeAll, PurgeOther };
    struct Case {
        const char* name;
        Action first;
        Action second;
        bool secondRuns;
    };
    const Case cases[] = {
        {"put back twice", Action::Restore, Action::Restore, false},
        {"freed twice", Action::Purge, Action::Purge, false},
        {"put back, then freed", Action::Restore, Action::Purge, false},
        {"freed, then put back", Action::Purge, Action::Restore, false},
        {"free it all while one is put back", Action::Restore, Action::PurgeAll, false},
        {"put back while everything is freed", Action::PurgeAll, Action::Restore, false},
        {"another batch meanwhile", Action::Restore, Action::PurgeOther, true},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::number(++run);
        // Each case uses its own two batches: "one" of 2 files (2000 bytes) and "other" of 3 files
        // (3000 bytes).
        const Quarantine store = quarantine();
        const Quarantine::Batch one = quarantineFiles(store, m_tree, tag + QStringLiteral("a"), 2, m_now);
        const Quarantine::Batch other
            = quarantineFiles(store, m_tree, tag + QStringLiteral("b"), 3, m_now.addSecs(1));
        // Only the first action can free "one", because every second action aimed at it is
        // expected to be refused.
        const bool oneFreed = c.first == Action::Purge || c.first == Action::PurgeAll;
        // `PurgeAll` as the first action frees "other" too. When `PurgeAll` comes second it is
        // refused, so "other" stays.
        const bool otherFreed = c.first == Action::PurgeAll || c.second == Action::PurgeOther;
        QStringList kept;
        for (const Quarantine::Entry& entry : one.entries) {
            if (!oneFreed)
                kept << entry.original;
        }
        for (const Quarantine::Entry& entry : other.entries) {
            if (!otherFreed)
                kept << entry.original;
        }
        // The model is made after both batches exist, so it lists both from the start.
        const auto model = makeModel();
        ASSERT_EQ(model->batches().size(), 2);
        QSignalSpy toasts(model.get(), &AppModel::toastChanged);
        const qint64 recorded = model->activity().total();
        const auto start = [&](Action action) {
            switch (action) {
            case Action::Restore:
                return model->restore(one);
            case Action::Purge:
                return model->purge(one.id);
            case Action::PurgeAll:
                return model->purgeAll();
            case Action::PurgeOther:
                return model->purge(other);
            }
            // Every enumerator returns inside the switch. This line only gives the lambda a return
            // on every path.
            return QFuture<void>();
        };
        const QFuture<void> first = start(c.first);
        // The first action marks batch "one" busy straight away. That is what makes a conflicting
        // second click finish without running.
        EXPECT_TRUE(model->busyBatches().contains(one.id));
        const QFuture<void> second = start(c.second);
        EXPECT_EQ(second.isFinished(), !c.secondRuns) << "a busy batch starts nothing";
        ASSERT_TRUE(await(first));
        ASSERT_TRUE(await(second));
        EXPECT_TRUE(model->busyBatches().isEmpty());
        // A refused second click shows no toast, so only a second job that really runs adds one.
        EXPECT_EQ(toasts.count(), c.secondRuns ? 2 : 1) << "one job, one report";
        expectNothingLost(*model, store, kept);
        // The recorded growth follows the flags. For example, "put back while everything is freed"
        // gives 2000 + 3000 = 5000, and "another batch meanwhile" gives 0 + 3000.
        EXPECT_EQ(model->activity().total() - recorded, (oneFreed ? 2000 : 0) + (otherFreed ? 3000 : 0));
        // Ready for the next case.
        ASSERT_TRUE(await(model->purgeAll()));
    }
}

TEST_F(QuarantineActionsTest, whatStaysInTheQuarantineSaysWhy)
{
    struct Case {
        const char* name;
        bool purge;
        // An error other than `EEXIST` is injected by a hook, into `remove` for a purge or into
        // `rename` for a restore.
        int error; // of the first entry's step; EEXIST: its place is taken
        const char* english;
        const char* spanish;
    };
    const Case cases[] = {
        {"its place is taken", false, EEXIST, "Put back 1; 1 stays in quarantine (something is already in its place).",
         "Devolví 1; 1 sigue en la cuarentena (ya hay algo en su lugar)."},
        {"no permission to put it back", false, EACCES, "Put back 1; 1 stays in quarantine (no permission).",
         "Devolví 1; 1 sigue en la cuarentena (sin permiso)."},
        {"an entry in use can't be deleted", true, EBUSY, "Freed 1 KB. 1 item stays in the quarantine (in use).",
         "Liberé 1 KB. 1 elemento sigue en la cuarentena (en uso)."},
        {"no permission to delete", true, EACCES, "Freed 1 KB. 1 item stays in the quarantine (no permission).",
         "Liberé 1 KB. 1 elemento sigue en la cuarentena (sin permiso)."},
    };
    int run = 0;
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            const QString tag = QStringLiteral("w%1").arg(++run);
            const Quarantine::Batch batch = quarantineFiles(quarantine(), m_tree, tag, 2, m_now);
            const auto model = makeModel();
            setLanguage(language);
            const qint64 recorded = model->activity().total();
            // Only the file ending in "-0.bin" is made to fail. Its sibling goes through the real
            // file operations, so exactly one of the two entries succeeds.
            const auto first = [](const QString& path) { return path.endsWith(QLatin1String("-0.bin")); };
            const int error = c.error;
            FileOps::Hooks hooks;
            if (error == EEXIST)
                m_tree.file(QStringLiteral("home/Downloads/%1-0.bin").arg(tag), "new");
            else if (c.purge)
                hooks.remove = [first, error](const QString& path) {
                    if (!first(path))
                        return FileOps::real().remove(path);
                    // The remove hook reports failure through `errno` and a false return, while
                    // the rename hook returns the error code itself.
                    errno = error;
                    return false;
                };
            else
                hooks.rename = [first, error](const QString& from, const QString& to) {
                    return first(from) ? error : FileOps::real().rename(from, to);
                };
            {
                // The hooks apply only inside this block, so the clean-up `purgeAll` below uses
                // the real file operations.
                const FileOps::ScopedHooks failing(hooks);
                ASSERT_TRUE(await(c.purge ? model->purge(batch) : model->restore(batch)));
            }
            ASSERT_TRUE(model->toast().has_value());
            EXPECT_EQ(model->toast()->text,
                      QString::fromUtf8(QLatin1String(language) == QLatin1String("es") ? c.spanish : c.english));
            EXPECT_EQ(model->toast()->tone, Toast::Tone::Info) << "what stayed is no success";
            // A purge frees only the 1000 bytes of the entry that went. A restore frees nothing.
            EXPECT_EQ(model->activity().total() - recorded, c.purge ? 1000 : 0) << "only what went counts";
            ASSERT_EQ(model->batches().size(), 1);
            // The batch stays with only its first entry, the one that failed.
            EXPECT_EQ(model->batches().first().entries, QList<Quarantine::Entry>{batch.entries.first()});
            ASSERT_TRUE(await(model->purgeAll()));
            setLanguage("en");
        }
    }
}
