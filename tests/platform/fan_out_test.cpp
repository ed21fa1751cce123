/*
 * Tests FanOut::parallelFor, which runs a callable once for each index of a range on the calling
 * thread and on helper threads. Runs records, under a mutex, how many times each index ran, which
 * threads ran them and the niceness of the helpers. From that the tests check coverage, the cap on
 * threads, the lowered helper priority, the rethrowing of exceptions and stop requests.
 */
#include "platform/fan_out.h"

#include <gtest/gtest.h>

#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// With a thread id as the PRIO_PROCESS target, Linux getpriority reads the niceness of that one
// thread, not the whole process.
int niceness()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// Which threads ran which indices.
struct Runs {
    QMutex mutex;
    std::vector<int> count;
    QSet<std::thread::id> threads;
    QSet<int> helperNiceness;

    explicit Runs(std::size_t n) : count(n, 0) {}
    void add(std::size_t i, std::thread::id caller)
    {
        const int nice = niceness();
        QMutexLocker lock(&mutex);
        ++count[i];
        threads.insert(std::this_thread::get_id());
        // Only helpers are recorded, since the caller's own niceness must stay as it was.
        if (std::this_thread::get_id() != caller)
            helperNiceness.insert(nice);
    }
};

// For 1, 3 and 8 threads, each of 200 indices must run exactly once, the number of distinct
// threads must not exceed the number asked for, and each helper must run at a higher niceness than
// the caller; the yield gives helpers a chance to take indices.
TEST(FanOut, runsEveryIndexOnceOnAtMostTheThreadsAskedForAndLowersTheHelpers)
{
    const int callerNice = niceness();
    for (const int threads : {1, 3, 8}) {
        Runs runs(200);
        const std::thread::id caller = std::this_thread::get_id();
        FanOut::parallelFor(
            runs.count.size(),
            [&](std::size_t i) {
                runs.add(i, caller);
                std::this_thread::yield();
            },
            {}, threads);
        EXPECT_EQ(runs.count, std::vector<int>(200, 1)) << threads << " threads";
        EXPECT_LE(runs.threads.size(), threads) << threads << " threads";
        for (const int nice : runs.helperNiceness)
            EXPECT_GT(nice, callerNice) << "a helper thread kept the caller's priority";
    }
    EXPECT_EQ(niceness(), callerNice) << "the caller's own priority changed";
}

TEST(FanOut, withNoHelperThreadTheCallerDoesAllTheWork)
{
    // The limit of 0 allows no helper while it lives, so even with 8 asked for, the caller runs
    // all 50 indices itself.
    const FanOut::ScopedHelperLimit none(0);
    Runs runs(50);
    const std::thread::id caller = std::this_thread::get_id();
    FanOut::parallelFor(runs.count.size(), [&](std::size_t i) { runs.add(i, caller); }, {}, 8);
    EXPECT_EQ(runs.count, std::vector<int>(50, 1));
    EXPECT_EQ(runs.threads, QSet<std::thread::id>{caller});
}

// On one thread, indices run in order: 0, 1 and 2 start, 2 throws, and no later index starts, so
// started ends at 3.
TEST(FanOut, theFirstExceptionReachesTheCallerAndNoFurtherIndexStarts)
{
    std::atomic<int> started = 0;
    try {
        FanOut::parallelFor(
            100,
            [&](std::size_t i) {
                ++started;
                if (i == 2)
                    throw std::runtime_error("the disk went away");
            },
            {}, 1);
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the disk went away");
    }
    EXPECT_EQ(started, 3);

    // On several threads too: the call ends and rethrows.
    EXPECT_THROW(FanOut::parallelFor(
                     1000, [](std::size_t i) { if (i % 7 == 3) throw std::logic_error("bad"); }, {}, 4),
                 std::logic_error);
}

// On one thread, the stop requested inside index 4 is seen before index 5, so five indices start;
// a token that is already stopped lets none start.
TEST(FanOut, aStopRequestEndsTheWorkBetweenIndices)
{
    std::stop_source stopper;
    std::atomic<int> started = 0;
    FanOut::parallelFor(
        100,
        [&](std::size_t i) {
            ++started;
            if (i == 4)
                stopper.request_stop();
        },
        stopper.get_token(), 1);
    EXPECT_EQ(started, 5);

    started = 0;
    FanOut::parallelFor(100, [&](std::size_t) { ++started; }, stopper.get_token(), 4);
    EXPECT_EQ(started, 0) << "work started after the stop";
}

} // namespace
