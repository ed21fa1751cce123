/*
 * Tests the shared animation driver against a fake motion clock. On each tick() one driver
 * instance advances every running AnimatedValue and KeyframePlayer, drops runs as they finish and
 * goes inactive once none remain. The fixture fixes the clock at 1000 ms and turns reduce motion
 * off before each test. Afterwards it clears the fake clock and every motion override, so no state
 * leaks through the singletons. Other cases cover callbacks that delete their owners in the middle
 * of a tick, the gate's kept and instant changes, and setters that land at once.
 */
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/keyframes.h"
#include "design/motion/motion_gate.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fake time is in milliseconds: a one-second curve started here ends at 2000.
        MotionClock::setFakeNow(1000);
        MotionGate::instance().setReduceMotionOverride(false);
    }
    void TearDown() override
    {
        MotionClock::setFakeNow(std::nullopt);
        MotionGate::instance().setReduceMotionOverride(std::nullopt);
        MotionGate::instance().setInstantOverride(false);
    }
};

const Curve kSecond = Curve::timed(Ease::Linear, 1.0);

TEST_F(DriverTest, oneTimerDrivesEveryRunningAnimationAndStopsWhenNoneRuns)
{
    AnimationDriver& driver = AnimationDriver::instance();
    ASSERT_FALSE(driver.active());
    AnimatedValue a;
    AnimatedValue b;
    KeyframePlayer player({KeyframeTrack{0.0, {{Keyframe::Kind::Linear, 1.0, 0.5, {}}}}});
    int stepsA = 0;
    int stepsB = 0;
    a.setOnStep([&] { ++stepsA; });
    b.setOnStep([&] { ++stepsB; });
    a.start(1.0, kSecond);
    b.start(1.0, Curve::timed(Ease::Linear, 2.0));
    player.play();
    EXPECT_TRUE(driver.active());
    // The count is the number of registered runs: two values and one player.
    EXPECT_EQ(driver.count(), 3);

    MotionClock::setFakeNow(1200);
    driver.tick();
    EXPECT_EQ(stepsA, 1);
    EXPECT_EQ(stepsB, 1);
    MotionClock::setFakeNow(2100); // a and the player are done, b is not
    driver.tick();
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(player.running());
    EXPECT_EQ(driver.count(), 1);
    // 3100 is past b's end at 3000 (two seconds from 1000), so the last run goes and the timer
    // stops.
    MotionClock::setFakeNow(3100);
    driver.tick();
    EXPECT_EQ(driver.count(), 0);
    EXPECT_FALSE(driver.active());
}

TEST_F(DriverTest, callbacksThatDeleteTheirOwnerOrAnotherRunAreSafe)
{
    struct Owner {
        AnimatedValue value;
    };
    AnimationDriver& driver = AnimationDriver::instance();
    // The owners live on the heap so that callbacks can delete them; each pointer is nulled to
    // show its callback ran.
    auto* onFinish = new Owner;
    auto* onStep = new Owner;
    auto* victim = new Owner;
    int finishedAfterDelete = 0;
    onFinish->value.setOnFinished([&] {
        delete onFinish;
        onFinish = nullptr;
    });
    onStep->value.setOnStep([&] {
        delete onStep;
        onStep = nullptr;
        delete victim; // a run later in the same tick
        victim = nullptr;
    });
    onStep->value.setOnFinished([&] { ++finishedAfterDelete; });
    // This run lasts 0.1 s, so it finishes on the 1500 tick, while the two one-second runs are
    // still mid-way at that point.
    onFinish->value.start(1.0, Curve::timed(Ease::Linear, 0.1));
    onStep->value.start(1.0, kSecond);
    victim->value.start(1.0, kSecond);
    ASSERT_EQ(driver.count(), 3);

    MotionClock::setFakeNow(1500);
    driver.tick();
    EXPECT_EQ(onFinish, nullptr);
    EXPECT_EQ(onStep, nullptr);
    EXPECT_EQ(victim, nullptr);
    // onStep's value was deleted by its own step callback before it could finish, so its finish
    // callback never fires.
    EXPECT_EQ(finishedAfterDelete, 0);
    EXPECT_EQ(driver.count(), 0);
    EXPECT_FALSE(driver.active());

    // A finished run whose step callback deletes the owner skips the finish callback.
    auto* both = new Owner;
    both->value.setOnStep([&] { delete both; both = nullptr; });
    both->value.setOnFinished([&] { ++finishedAfterDelete; });
    // A zero-length curve lands inside start() itself: the step runs at once and deletes the
    // owner, and the finish callback must then be skipped.
    both->value.start(2.0, Curve::timed(Ease::Linear, 0.0));
    EXPECT_EQ(both, nullptr);
    EXPECT_EQ(finishedAfterDelete, 0);
}

TEST_F(DriverTest, keptChangesPlayUnderReduceMotionAndTheInstantSwitchLandsEverything)
{
    MotionGate& gate = MotionGate::instance();
    gate.setReduceMotionOverride(true);
    // Under reduce motion a Kept change passes the motion through untouched, while the default
    // change is cut to zero seconds.
    EXPECT_EQ(gate.gate(Motion::draw(), MotionGate::Change::Kept), Motion::draw());
    EXPECT_EQ(gate.gate(Motion::draw()).seconds, 0.0);
    gate.setReduceMotionOverride(false);
    gate.setInstantOverride(true);
    for (MotionGate::Change change : {MotionGate::Change::Movement, MotionGate::Change::Fade, MotionGate::Change::Kept})
        EXPECT_EQ(gate.gate(Motion::soft(), change).seconds, 0.0);

    AnimatedValue v;
    int finished = 0;
    v.setOnFinished([&] { ++finished; });
    // The gate returns zero seconds, so start() lands at once and reports finished exactly once,
    // unlike moveTo with Anim::Instant in the next test.
    v.start(3.0, gate.gate(Motion::soft(), MotionGate::Change::Kept));
    EXPECT_FALSE(v.running());
    EXPECT_EQ(v.value(), 3.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(DriverTest, instantSettersLandWithoutARunOrAFinishReport)
{
    AnimatedValue v;
    int finished = 0;
    v.setOnFinished([&] { ++finished; });
    // Anim::Instant sets the value directly, with no run and no finish callback.
    v.moveTo(5.0, kSecond, Anim::Instant);
    EXPECT_FALSE(v.running());
    EXPECT_EQ(v.value(), 5.0);
    EXPECT_EQ(finished, 0);
    v.moveTo(7.0, kSecond, Anim::Normal);
    EXPECT_TRUE(v.running());
    EXPECT_EQ(v.target(), 7.0);
}

} // namespace
