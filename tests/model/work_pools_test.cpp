#include "model/work_pools.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <QtCore/QList>

#include <atomic>
#include <stdexcept>
#include <stop_token>

namespace {

constexpr int kDeadlockMilliseconds = 20000;
constexpr int kReportMilliseconds = 200;

} // namespace

TEST(WorkPoolsTest, aJobStartedOnAPoolThreadEndsWhileTheMainThreadIsBusy)
{
    WorkPools pools;
    QSemaphore innerEnded;
    const QFuture<JobOutcome<void>> outer = pools.user([&] {
        QFuture<JobOutcome<int>> inner = pools.utility([] { return 7; });
        // On a pool thread, where waiting is allowed.
        inner.waitForFinished();
        if (inner.result().succeeded() && inner.result().value() == 7)
            innerEnded.release();
    });
    // The main thread stays away from its event loop until the inner job ended.
    EXPECT_TRUE(innerEnded.tryAcquire(1, Waits::ceiling(kDeadlockMilliseconds)));
    EXPECT_TRUE(Waits::until([&] { return outer.isFinished(); }, kDeadlockMilliseconds));
}

TEST(WorkPoolsTest, aFailedJobIsHandedOverOnlyAfterTheEventLoop)
{
    WorkPools pools;
    QObject context;
    std::atomic<bool> backInLoop = false;
    // Queued before the job starts, so it runs before the job's gate opens.
    QMetaObject::invokeMethod(&context, [&] { backInLoop = true; }, Qt::QueuedConnection);
    QSemaphore thrown;
    QFuture<JobOutcome<int>> job = pools.user([&]() -> int {
        thrown.release();
        throw std::runtime_error("gone");
    });
    thrown.acquire();
    // Long enough for an ungated failure to be reported; the main thread
    // stays away from its event loop meanwhile.
    for (int i = 0; i < kReportMilliseconds && !job.isFinished(); ++i)
        QThread::msleep(1);
    bool handledInLoop = false;
    QString error;
    const QFuture<void> handled = job.then(&context, [&](const JobOutcome<int>& outcome) {
        handledInLoop = backInLoop;
        try {
            std::rethrow_exception(outcome.error());
        } catch (const std::runtime_error& thrown) {
            error = QString::fromUtf8(thrown.what());
        }
    });
    ASSERT_TRUE(Waits::until([&] { return handled.isFinished(); }, kDeadlockMilliseconds));
    EXPECT_TRUE(handledInLoop) << "the failure reached the caller before it returned to its event loop";
    EXPECT_EQ(error, QStringLiteral("gone")) << "the exception travels as the job's outcome";
}

// A job that only ends when asked to stop, on the encoder's single thread,
// with more queued behind it: shutdown stops the one, cancels the rest, and
// every future finishes.
TEST(WorkPoolsTest, shutdownStopsTheRunningJobAndCancelsTheQueuedOnes)
{
    WorkPools pools;
    QSemaphore running;
    std::atomic<bool> sawStop = false;
    std::stop_token jobStop;
    const QFuture<JobOutcome<int>> blocking = pools.encoder([&](std::stop_token stop) {
        jobStop = stop;
        running.release();
        while (!stop.stop_requested())
            QThread::msleep(1);
        sawStop = true;
        return 1;
    });
    std::atomic<int> ran = 0;
    QList<QFuture<JobOutcome<void>>> queued;
    for (int i = 0; i < 8; ++i)
        queued << pools.encoder([&] { ++ran; });
    ASSERT_TRUE(running.tryAcquire(1, Waits::ceiling(kDeadlockMilliseconds)));
    // The event loop runs, as an app's does: the jobs' gates are open.
    QCoreApplication::processEvents();
    // The stop is heard on the shutting-down thread, which then lingers, as
    // a busy machine may make it: the running job ends and frees its thread
    // meanwhile, and a queued job not yet cancelled would start on it.
    const std::stop_callback linger(jobStop, [&ran] {
        for (int i = 0; i < kReportMilliseconds && ran == 0; ++i)
            QThread::msleep(1);
    });

    pools.shutdown();

    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(blocking.isFinished());
    EXPECT_EQ(ran, 0) << "a queued job ran during shutdown";
    for (const QFuture<JobOutcome<void>>& future : queued) {
        EXPECT_TRUE(Waits::until([&] { return future.isFinished(); }, kDeadlockMilliseconds))
            << "a cancelled job's future never finished";
        EXPECT_TRUE(future.isCanceled());
    }

    // Nothing starts once the pools are shut down.
    const QFuture<JobOutcome<void>> late = pools.user([&] { ++ran; });
    ASSERT_TRUE(Waits::until([&] { return late.isFinished(); }, kDeadlockMilliseconds));
    EXPECT_FALSE(late.result().succeeded());
    EXPECT_EQ(ran, 0);
}

// Encodes queue on a thread of their own: a utility job never waits behind one.
TEST(WorkPoolsTest, aUtilityJobRunsWhileEncodesAreQueued)
{
    WorkPools pools;
    QSemaphore release;
    QList<QFuture<JobOutcome<void>>> encodes;
    for (int i = 0; i < 16; ++i)
        encodes << pools.encoder([&] { release.acquire(); });
    const QFuture<JobOutcome<int>> scan = pools.utility([] { return 3; });
    EXPECT_TRUE(Waits::until([&] { return scan.isFinished(); }, kDeadlockMilliseconds));
    EXPECT_FALSE(encodes.constLast().isFinished());
    release.release(16);
    for (const QFuture<JobOutcome<void>>& encode : encodes)
        EXPECT_TRUE(Waits::until([&] { return encode.isFinished(); }, kDeadlockMilliseconds));
}
