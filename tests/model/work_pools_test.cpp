#include "model/work_pools.h"

#include <gtest/gtest.h>

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>
#include <stdexcept>

namespace {

constexpr int kDeadlockMilliseconds = 20000;
constexpr int kReportMilliseconds = 200;

} // namespace

TEST(WorkPoolsTest, aJobStartedOnAPoolThreadEndsWhileTheMainThreadIsBusy)
{
    WorkPools pools;
    QSemaphore innerEnded;
    const QFuture<void> outer = pools.user([&] {
        QFuture<int> inner = pools.utility([] { return 7; });
        // On a pool thread, where waiting is allowed.
        inner.waitForFinished();
        if (inner.result() == 7)
            innerEnded.release();
    });
    // The main thread stays away from its event loop until the inner job ended.
    EXPECT_TRUE(innerEnded.tryAcquire(1, kDeadlockMilliseconds));
    EXPECT_TRUE(QTest::qWaitFor([&] { return outer.isFinished(); }, kDeadlockMilliseconds));
}

TEST(WorkPoolsTest, aFailedJobIsHandedOverOnlyAfterTheEventLoop)
{
    WorkPools pools;
    QObject context;
    std::atomic<bool> backInLoop = false;
    // Queued before the job starts, so it runs before the job's gate opens.
    QMetaObject::invokeMethod(&context, [&] { backInLoop = true; }, Qt::QueuedConnection);
    QSemaphore thrown;
    QFuture<int> job = pools.user([&]() -> int {
        thrown.release();
        throw std::runtime_error("gone");
    });
    thrown.acquire();
    // Long enough for an ungated failure to be reported; the main thread
    // stays away from its event loop meanwhile.
    for (int i = 0; i < kReportMilliseconds && !job.isFinished(); ++i)
        QThread::msleep(1);
    bool handledInLoop = false;
    const QFuture<int> handled = job.onFailed([&] {
        handledInLoop = backInLoop;
        return 0;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.isFinished(); }, kDeadlockMilliseconds));
    EXPECT_TRUE(handledInLoop) << "the failure reached the caller before it returned to its event loop";
}
