/*
 * Checks what AppModel does at start-up with its quarantine: it lists batches only after the
 * constructor returns, records when it last checked for expired batches, and purges expired ones
 * at most once an hour. The quarantineFile helper plants batches through a separate Quarantine
 * instance, so the model sees them only after one of its own reloads.
 */
#include "model_fixture.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using StartupTest = ModelTest;

namespace {

// Moves one fresh file of `bytes` into the quarantine as a batch made at `when`.
Quarantine::Batch quarantineFile(Quarantine quarantine, TempTree& tree, const QString& relative,
                                 qint64 bytes, const QDateTime& when, double keepDays)
{
    // The file must exist before move can take it; the new batch is dated at when and kept for
    // keepDays days.
    tree.sized(relative, bytes);
    const Quarantine::MoveResult result =
        quarantine.move({{tree.path(relative), bytes}}, when, keepDays);
    EXPECT_TRUE(result.failed.isEmpty());
    return result.batch;
}

} // namespace

TEST_F(StartupTest, aMissingQuarantineListsNothingAndCreatesNothing)
{
    const auto model = makeModel();
    EXPECT_TRUE(model->batches().isEmpty());
    EXPECT_EQ(model->quarantined(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_quarantineRoot));
    // With nothing to purge, start-up still stamps its check with the fixture clock.
    EXPECT_EQ(model->lastPurgeCheck(), std::optional<QDateTime>(m_now));
    // Start-up registers the preference defaults.
    EXPECT_EQ(m_defaults->integer(QStringLiteral("quarantineDays"), 0), 7);
}

TEST_F(StartupTest, theQuarantineIsListedAfterTheConstructorReturns)
{
    const Quarantine::Batch batch = quarantineFile(quarantine(), m_tree, QStringLiteral("home/Downloads/kept.bin"),
                                                   5000, m_now, 7);
    AppModel::Environment env;
    env.defaults = m_defaults;
    env.quarantineRoot = m_quarantineRoot;
    env.clock = [this] { return m_now; };
    // Built directly rather than through makeModel, which waits for the first listing before
    // returning.
    AppModel model(env);
    EXPECT_TRUE(model.batches().isEmpty()) << "the constructor reads no folder";
    ASSERT_TRUE(await(model.firstListing()));
    EXPECT_EQ(model.batches(), QList<Quarantine::Batch>{batch});
    EXPECT_EQ(model.quarantined(), 5000);
    ASSERT_TRUE(Waits::until([&] { return model.lastPurgeCheck().has_value(); }));
    // A batch made now and kept seven days has not expired, so the purge leaves it listed.
    ASSERT_TRUE(await(model.expiryPurge()));
    EXPECT_EQ(model.batches(), QList<Quarantine::Batch>{batch});
}

TEST_F(StartupTest, theExpiryPurgeRunsOnlyWhenMoreThanAnHourHasPassed)
{
    const QDateTime start = m_now;
    const auto model = makeModel();
    struct Step {
        qint64 secondsAfterStart;
        bool purges;
    };
    // The clock set back before the last purge keeps the gate closed until it
    // passes that purge by more than an hour.
    const Step steps[] = {
        {3599, false}, {3600, false}, {3601, true},  {-100, false},
        {3600, false}, {7201, false}, {7202, true},
    };
    // The time of the latest purge, which lastPurgeCheck must report after every step.
    QDateTime lastStart = start;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.secondsAfterStart);
        m_now = start.addSecs(step.secondsAfterStart);
        const QFuture<void> purge = model->purgeExpiredNow();
        ASSERT_TRUE(await(purge));
        if (step.purges)
            lastStart = m_now;
        EXPECT_EQ(model->lastPurgeCheck(), std::optional<QDateTime>(lastStart));
    }
}

TEST_F(StartupTest, anExpiryPurgeFreesExpiredBatchesRecordsTheBytesAndReloads)
{
    const auto model = makeModel();
    // Four days old with three kept days, so expired; the batch made one day ago is not.
    quarantineFile(quarantine(), m_tree, QStringLiteral("home/Downloads/old.bin"), 5000,
                   m_now.addDays(-4), 3);
    const Quarantine::Batch fresh =
        quarantineFile(quarantine(), m_tree, QStringLiteral("home/Downloads/fresh.bin"), 7000,
                       m_now.addDays(-1), 3);
    EXPECT_TRUE(model->batches().isEmpty()) << "only the model's own moves reload the list";

    m_now = m_now.addSecs(3601);
    // Activated twice at the same clock time; the checks below expect a single purge's effects.
    model->applicationBecameActive();
    model->applicationBecameActive();
    // Waits until the purge check that the activation started has taken the advanced time.
    ASSERT_TRUE(Waits::until([&] { return *model->lastPurgeCheck() == m_now; }));
    ASSERT_TRUE(await(model->expiryPurge()));
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches().first().id, fresh.id);
    // Only the expired batch's 5000 bytes are recorded as freed.
    EXPECT_EQ(model->activity().total(), 5000);
    EXPECT_EQ(model->quarantined(), 7000);

    // Nothing expired: nothing recorded, the list still reloaded.
    m_now = m_now.addSecs(3601);
    ASSERT_TRUE(await(model->purgeExpiredNow()));
    EXPECT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->activity().total(), 5000);
    // Still a single day of activity, because the second purge found nothing to record.
    EXPECT_EQ(model->activity().days().size(), 1);
}
