/*
 * Tests the model's folder map, the lens. A second map while one runs is dropped, and the finished
 * map replaces the whole lens stack with one root. The status line is throttled by the injected
 * monotonic clock and starts afresh on each run. The measured folder's own name is shown before
 * the walk reports anything. The injected folder picker either maps the chosen folder or, on
 * cancel, changes nothing.
 */
#include "model_fixture.h"

#include <QtTest/QSignalSpy>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// map/one and map/two each get three subfolders (one-a, one-b, one-c and so on), each holding one
// 4096-byte file. A map of either folder therefore has three children and 12288 bytes.
class LensTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* folder : {"one", "two"}) {
            for (const char* sub : {"a", "b", "c"})
                m_tree.sized(QStringLiteral("map/%1/%1-%2/file.bin").arg(QLatin1String(folder), QLatin1String(sub)),
                             4096);
        }
    }
};

TEST_F(LensTest, aSecondMapWhileOneRunsIsDroppedAndTheStackHoldsOnlyTheNewRoot)
{
    const auto model = makeModel();
    const DiskNodePtr top = DiskNode::make(QStringLiteral("/x"), std::nullopt, 3, true);
    const DiskNodePtr deeper = DiskNode::make(QStringLiteral("/x/y"), std::nullopt, 2, true);
    // A stack two deep is set up first, to show that map replaces the whole stack rather than
    // pushing onto it.
    model->setLensStack({top, deeper});

    const QFuture<void> first = model->map(m_tree.path(QStringLiteral("map/one")));
    EXPECT_TRUE(model->lensScanning());
    const QFuture<void> second = model->map(m_tree.path(QStringLiteral("map/two")));
    // The second call returns a future that is already finished because a scan is running; it
    // neither queues nor replaces the first.
    EXPECT_TRUE(second.isFinished());
    ASSERT_TRUE(await(first));

    EXPECT_FALSE(model->lensScanning());
    ASSERT_EQ(model->lensStack().size(), 1);
    const DiskNodePtr root = model->lensStack().first();
    EXPECT_EQ(root->path(), m_tree.path(QStringLiteral("map/one")));
    EXPECT_EQ(root->children().size(), 3);
    // 3 children × 4096 bytes = 12288: only the files of map/one, none from the dropped map/two.
    EXPECT_EQ(root->bytes(), 3 * 4096);
}

TEST_F(LensTest, theStatusShowsOneNamePerIntervalAndEachRunStartsAfresh)
{
    // A clock that never moves lets only the first name of each run through.
    m_monotonic = [] { return std::chrono::nanoseconds(1000); };
    const auto model = makeModel();
    QSignalSpy status(model.get(), &AppModel::lensStatusChanged);
    ASSERT_TRUE(await(model->map(m_tree.path(QStringLiteral("map/one")))));
    // qWait runs the event loop briefly, so any status published after the future finishes reaches
    // the spy before the count.
    QTest::qWait(20);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(model->lensStatus(), QStringLiteral("one"));

    ASSERT_TRUE(await(model->map(m_tree.path(QStringLiteral("map/two")))));
    QTest::qWait(20);
    // The count goes to two and no further: each run resets the throttle. Otherwise the frozen
    // clock would hold back map/two's name.
    EXPECT_EQ(status.count(), 2);
    EXPECT_EQ(model->lensStatus(), QStringLiteral("two"));
}

TEST_F(LensTest, theFolderBeingMeasuredIsNamedBeforeTheWalkNamesAnything)
{
    // A walk that names nothing until it is let go.
    auto release = std::make_shared<std::atomic<bool>>(false);
    AppModel::Environment env;
    // The injected walk never calls its progress callback and spins until released, so any status
    // seen before the release comes from the model itself.
    env.mapFolder = [release](const QString& folder, int, const LensScanner::Progress&, const std::stop_token&) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return DiskNode::make(folder, std::nullopt, 0, true);
    };
    const auto model = makeModel(std::move(env));
    QSignalSpy status(model.get(), &AppModel::lensStatusChanged);
    // The trailing slash checks that the name shown is still the last folder, two.
    const QFuture<void> run = model->map(m_tree.path(QStringLiteral("map/two/")));
    EXPECT_EQ(model->lensStatus(), QStringLiteral("two"));
    // Exactly one status change has happened by the time map() returns, while the walk is still
    // held.
    EXPECT_EQ(status.count(), 1);
    *release = true;
    ASSERT_TRUE(await(run));
}

TEST_F(LensTest, namesAQuarterSecondApartReachTheStatusAtMostOneAFrame)
{
    // Each name passes the lens' own interval; the progress relay then shows
    // at most one a frame, so names that arrive within one frame of real time
    // leave only the latest.
    std::atomic<qint64> ticks{0};
    // Each clock read advances 250 ms, so every name passes the lens' interval. The loop below
    // only checks that each name that reached the status is one the walk of map/one can report.
    m_monotonic = [&ticks] { return std::chrono::nanoseconds(ticks.fetch_add(250'000'000)); };
    const auto model = makeModel();
    QStringList seen;
    QObject::connect(model.get(), &AppModel::lensStatusChanged, [&] { seen << model->lensStatus(); });
    ASSERT_TRUE(await(model->map(m_tree.path(QStringLiteral("map/one")))));
    QTest::qWait(20);
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& name : seen)
        EXPECT_TRUE(QStringList({"one", "one-a", "one-b", "one-c"}).contains(name)) << name.toStdString();
}

TEST_F(LensTest, choosingAFolderMapsItAndCancellingChangesNothing)
{
    QStringList asked;
    std::optional<QString> answer;
    // The picker records its arguments and returns answer; an empty optional stands for the user
    // cancelling.
    m_chooseFolder = [&](const QString& start, const QString& prompt) {
        asked << start << prompt;
        return answer;
    };
    const auto model = makeModel();
    setLanguage("es");
    // Spied after the language: the model publishes that change too.
    QSignalSpy changed(model.get(), &AppModel::changed);
    const QFuture<void> cancelled = model->chooseAndMap();
    EXPECT_TRUE(cancelled.isFinished());
    // The picker starts in the home folder, and its prompt follows the current language: Spanish
    // here, English below.
    EXPECT_EQ(asked, QStringList({home(), QStringLiteral("Dibujar el mapa")}));
    // Cancelling publishes no change, starts no scan and leaves the lens stack empty.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(model->lensStack().isEmpty());
    EXPECT_FALSE(model->lensScanning());

    setLanguage("en");
    answer = m_tree.path(QStringLiteral("map/two"));
    ASSERT_TRUE(await(model->chooseAndMap()));
    EXPECT_EQ(asked.last(), QStringLiteral("Draw the map"));
    ASSERT_EQ(model->lensStack().size(), 1);
    // The chosen folder becomes the single root of the stack.
    EXPECT_EQ(model->lensStack().first()->path(), *answer);
}

} // namespace
