#include "model_fixture.h"

#include <QtCore/QFileInfo>
#include <QtTest/QSignalSpy>

using QuarantineActionsTest = ModelTest;

namespace {

// Moves `count` fresh files of 1000 bytes each out of Downloads into one batch.
Quarantine::Batch quarantineFiles(Quarantine quarantine, TempTree& tree, const QString& tag, int count,
                                  const QDateTime& when)
{
    QList<Quarantine::Item> items;
    for (int i = 0; i < count; ++i) {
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
        {3, 1, "Put back 2; 1 stay in quarantine (something is already in their place).",
         "Devolví 2; 1 siguen en la cuarentena (ya hay algo en su lugar)."},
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
            Quarantine::Batch batch = c.entries == 0
                ? Quarantine::Batch{Quarantine::newID(m_now), m_now, {}, 7.0}
                : quarantineFiles(quarantine(), m_tree, tag, c.entries, m_now);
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
    quarantineFiles(quarantine(), m_tree, QStringLiteral("b"), 3, m_now.addSecs(1));
    ASSERT_TRUE(await(model->purge(one)));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Freed 2 KB."));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
    EXPECT_EQ(model->activity().total(), 2000);
    ASSERT_EQ(model->batches().size(), 1);

    // A batch already gone frees nothing and records nothing.
    setLanguage("es");
    ASSERT_TRUE(await(model->purge(one)));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Liberé 0 KB."));
    EXPECT_EQ(model->activity().total(), 2000);

    // Batches made after the call are left alone.
    const QFuture<void> all = model->purgeAll();
    const Quarantine::Batch later = quarantineFiles(quarantine(), m_tree, QStringLiteral("c"), 1, m_now.addSecs(2));
    ASSERT_TRUE(await(all));
    EXPECT_EQ(model->toast()->text, QStringLiteral("Liberé 3 KB."));
    EXPECT_EQ(model->activity().total(), 5000);
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches().first().id, later.id);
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
    const QFuture<void> purge = model->purge(QStringLiteral("2026-03-14T09-00-00Z-ABCDEF"));
    EXPECT_TRUE(purge.isFinished());
    QTest::qWait(50);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(model->toast().has_value());
    EXPECT_EQ(quarantine().batches().size(), 1);
}
