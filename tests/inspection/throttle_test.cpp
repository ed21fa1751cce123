/*
 * Tests Throttle, which lets one allow() call through per interval given in seconds and can read
 * an injected clock instead of the real one.
 */
#include "inspection/system/throttle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(Throttle, letsOneCallThroughPerInterval)
{
    struct Step {
        std::chrono::nanoseconds at;
        bool allowed;
    };
    // A refused call leaves the last time alone: 0.15 s is measured from 0.1 s.
    const Step steps[] = {{0ns, true}, {50ms, false}, {100ms, true}, {150ms, false},
                          {199ms, false}, {200ms, true}, {10s, true}, {10s, false}};
    // The clock lambda reads now by reference, so the loop moves time by assigning to it. The
    // second call at 10 s shows that a call at the instant of a pass is refused.
    std::chrono::nanoseconds now = 0ns;
    Throttle throttle(0.1, [&] { return now; });
    EXPECT_EQ(throttle.interval(), 100ms);
    for (const Step& step : steps) {
        now = step.at;
        EXPECT_EQ(throttle.allow(), step.allowed) << step.at.count();
    }
}

TEST(Throttle, firstCallPassesWhateverTheClockSays)
{
    // The first call passes even at a negative time, so no earlier pass is assumed; 99 ms later
    // still falls inside the 100 ms interval.
    Throttle throttle(0.1);
    EXPECT_TRUE(throttle.allow(-5s));
    EXPECT_FALSE(throttle.allow(-5s + 99ms));
    Throttle real(0.1);
    EXPECT_TRUE(real.allow());
    EXPECT_FALSE(real.allow());
}

TEST(Throttle, manyThreadsAtOneInstantGetOnePass)
{
    // With the clock frozen at 7 s, 8,000 calls across eight threads must let exactly one through,
    // so the check and the update of the last time act as one step.
    Throttle throttle(0.1, [] { return 7s; });
    std::atomic<int> passed = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 1000; ++j)
                passed += throttle.allow() ? 1 : 0;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(passed, 1);
}

} // namespace
