/*
 * Checks a relay that hands closures sent from any thread to the main thread, keeping only the
 * latest one and delivering at most one per kInterval. The tests send from a worker thread and
 * from the main thread, then run the event loop by waiting. They check order, rate, coalescing,
 * and that close drops whatever is still pending.
 */
#include "model/progress_relay.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>

#include <atomic>
#include <thread>

namespace {

// A job that reports far faster than frames come: the main thread hears
// the latest value at most once a frame, the values it hears rise, and the
// last one sent arrives.
TEST(ProgressRelay, keepsTheLatestValueAndDeliversAtMostOneAFrame)
{
    QObject target;
    const auto relay = std::make_shared<ProgressRelay>(&target);
    constexpr int kValues = 20000;
    QList<int> heard;
    QElapsedTimer clock;
    clock.start();
    std::thread job([&] {
        for (int i = 1; i <= kValues; ++i) {
            // Each closure captures its own i by value, so the list shows exactly which sends
            // survived the coalescing.
            relay->send([&heard, i] { heard.append(i); });
            if (i % 100 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const bool arrived = Waits::until([&] { return !heard.isEmpty() && heard.last() == kValues; }, 10000);
    // Read before the join, so the bound below counts only the time the main thread spent waiting.
    const qint64 elapsed = clock.elapsed();
    job.join();
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(std::adjacent_find(heard.begin(), heard.end()), heard.end());
    // The bound allows one value per interval plus two. With a 10 ms interval and 95 ms elapsed,
    // at most 11 values may arrive.
    EXPECT_LE(heard.size(), elapsed / ProgressRelay::kInterval.count() + 2) << elapsed << " ms";
    EXPECT_LT(heard.size(), kValues / 10);
}

TEST(ProgressRelay, aValueStillWaitingWhenItClosesIsDropped)
{
    QObject target;
    const auto relay = std::make_shared<ProgressRelay>(&target);
    int heard = 0;
    relay->send([&] { ++heard; });
    relay->close();
    relay->send([&] { ++heard; });
    // Three intervals give any delivery scheduled before close time to run; none may.
    QTest::qWait(3 * ProgressRelay::kInterval.count());
    EXPECT_EQ(heard, 0);
}

TEST(ProgressRelay, aValueAfterAQuietSpellArrivesAtOnceAndTheNextWaitsItsTurn)
{
    QObject target;
    const auto relay = std::make_shared<ProgressRelay>(&target);
    QList<int> heard;
    relay->send([&] { heard.append(1); });
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QList<int>{1});
    relay->send([&] { heard.append(2); });
    // Sent within the same frame, 3 replaces 2, so 2 is never heard.
    relay->send([&] { heard.append(3); });
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, QList<int>{1}) << "the second value waits for the next frame";
    ASSERT_TRUE(Waits::until([&] { return heard.size() == 2; }, 1000));
    EXPECT_EQ(heard, (QList<int>{1, 3}));
}

} // namespace
