/*
 * Checks the motion building blocks: the named Curves and easing functions, AnimatedValue driven
 * by MotionClock's fake milliseconds, and MotionGate's reduce-motion and slow-motion rewriting of
 * curves. It also covers the window and preference rules that let AmbientClock run, plus
 * transitions, pointer looks, byte text, keyframe tracks and the hop effect. AnimatedValue and
 * HopEffect read the fake clock when asked for a value, and MotionGate decides which curve they
 * actually run. The fixture clears the gate overrides and the slow-motion default so each test
 * starts from the real settings.
 */
#include "design/motion/ambience.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/easing.h"
#include "design/motion/hover_lift.h"
#include "design/motion/keyframes.h"
#include "design/motion/motion_gate.h"
#include "design/motion/transitions.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

namespace {

// Pairs each curve with a label, so a failure names the curve that broke.
struct Named {
    const char* name;
    Curve curve;
};

std::vector<Named> namedCurves()
{
    return {{"snappy", Motion::snappy()}, {"soft", Motion::soft()},   {"bouncy", Motion::bouncy()},
            {"world", Motion::world()},   {"count", Motion::count()}, {"draw", Motion::draw()},
            {"settle", Motion::settle()}, {"reduced", Motion::reduced()}};
}

TEST(Easing, everyNamedCurveStartsAtZeroAndEndsExactlyAtOne)
{
    for (const Named& n : namedCurves()) {
        EXPECT_EQ(n.curve.value(0.0), 0.0) << n.name;
        EXPECT_EQ(n.curve.value(1.0), 1.0) << n.name;
        // Input past 1, here 1.5, clamps to exactly 1.
        EXPECT_EQ(n.curve.value(1.5), 1.0) << n.name;
        EXPECT_GT(n.curve.seconds, 0.1) << n.name;
        EXPECT_LT(n.curve.seconds, 1.5) << n.name;
    }
    EXPECT_DOUBLE_EQ(Motion::count().seconds, 0.9);
    EXPECT_DOUBLE_EQ(Motion::reduced().seconds, 0.18);
}

TEST(Easing, timedCurvesRiseMonotonicallyAndSpringsStayWithinTheirOvershoot)
{
    for (const Named& n : namedCurves()) {
        // Springs may overshoot 1, but never by more than their own peak(); timed curves are
        // bounded by 1.
        const double bound = n.curve.kind == Curve::Kind::Spring ? n.curve.spring.peak() : 1.0;
        double previous = 0.0;
        double highest = 0.0;
        for (int i = 0; i <= 1000; ++i) {
            const double u = i / 1000.0;
            const double v = n.curve.value(u);
            if (n.curve.kind == Curve::Kind::Timed) {
                // Timed curves must not fall at any of the 1001 sample points, allowing 1e-12 for
                // rounding; springs are exempt because they oscillate.
                EXPECT_GE(v, previous - 1e-12) << n.name << " at " << u;
            }
            // Whatever value() does, clampedValue stays within 0..1 for every curve.
            EXPECT_GE(n.curve.clampedValue(u), 0.0);
            EXPECT_LE(n.curve.clampedValue(u), 1.0);
            previous = v;
            highest = std::max(highest, v);
        }
        EXPECT_LE(highest, bound + 0.002) << n.name;
    }
    // The bouncy spring visibly overshoots; the snappy one barely does.
    EXPECT_GT(Motion::bouncy().spring.peak(), 1.05);
    EXPECT_LT(Motion::snappy().spring.peak(), 1.01);
}

TEST(Easing, easeOutIsFastFirstAndEaseInOutIsSymmetric)
{
    EXPECT_GT(ease(Ease::EaseOut, 0.25), 0.25);
    EXPECT_NEAR(ease(Ease::EaseInOut, 0.5), 0.5, 1e-6);
    // Symmetry means f(0.2) + f(0.8) = 1; the midpoint check alone would not prove it.
    EXPECT_NEAR(ease(Ease::EaseInOut, 0.2) + ease(Ease::EaseInOut, 0.8), 1.0, 1e-6);
}

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake time is in milliseconds, so 1000 is the start that later times are measured
        // from.
        MotionClock::setFakeNow(1000);
        MotionGate::instance().setReduceMotionOverride(false);
    }
    void TearDown() override
    {
        MotionClock::setFakeNow(std::nullopt);
        MotionGate::instance().setReduceMotionOverride(std::nullopt);
        MotionGate::instance().setAmbientOverride(std::nullopt);
        Defaults::standard().remove(MotionGate::kSlowMotionKey);
    }
};

TEST_F(MotionTest, animatedValueRetargetsFromWhereItIs)
{
    AnimatedValue v(0.0);
    int finished = 0;
    v.setOnFinished([&] { ++finished; });
    const Curve linear = Curve::timed(Ease::Linear, 1.0);
    // A linear 1-second run from 0 to 100; at 1500 ms, 0.5 s in, the value is 50.
    v.start(100.0, linear);
    MotionClock::setFakeNow(1500);
    EXPECT_DOUBLE_EQ(v.value(), 50.0);
    // While running, the argument is ignored; once the run finishes, value(7.0) returns 7.
    EXPECT_DOUBLE_EQ(v.value(7.0), 50.0);

    // Retargeting starts from the current 50, not from the old start; at 2000 ms, halfway through
    // the new 1-second run, that gives 25.
    v.start(0.0, linear); // halfway there, turn back
    EXPECT_DOUBLE_EQ(v.value(), 50.0);
    MotionClock::setFakeNow(2000);
    EXPECT_DOUBLE_EQ(v.value(), 25.0);
    EXPECT_EQ(finished, 0);
    MotionClock::setFakeNow(2500);
    // Finishing is noticed by step(), not by reading the time, so onFinished fires only here and
    // only once.
    v.step();
    EXPECT_FALSE(v.running());
    EXPECT_EQ(v.value(), 0.0);
    EXPECT_EQ(v.value(7.0), 7.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(MotionTest, reduceMotionCutsMovementButKeepsFadesAndStillFinishes)
{
    MotionGate& gate = MotionGate::instance();
    gate.setReduceMotionOverride(true);
    // Movement curves are cut to zero seconds, while a Fade change gets the reduced curve (0.18 s)
    // rather than nothing.
    EXPECT_EQ(gate.gate(Motion::bouncy()).seconds, 0.0);
    EXPECT_EQ(gate.gate(Motion::bouncy(), MotionGate::Change::Fade), Motion::reduced());

    AnimatedValue v(0.0);
    int steps = 0;
    int finished = 0;
    v.setOnStep([&] { ++steps; });
    v.setOnFinished([&] { ++finished; });
    // A zero-second curve completes inside start(): the value jumps to 1, and step and finish each
    // fire once before start() returns.
    v.start(1.0, gate.gate(Motion::world()));
    EXPECT_FALSE(v.running());
    EXPECT_EQ(v.value(), 1.0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(finished, 1);

    gate.setReduceMotionOverride(false);
    EXPECT_EQ(gate.gate(Motion::world()), Motion::world());
}

TEST_F(MotionTest, slowMotionStretchesEveryRun)
{
    // With a factor of 4, the 0.8-second draw curve lasts 3.2 s; refresh() must be called for the
    // gate to read the new default.
    Defaults::standard().set(MotionGate::kSlowMotionKey, 4.0);
    MotionGate::instance().refresh();
    EXPECT_DOUBLE_EQ(MotionGate::instance().gate(Motion::draw()).seconds, 3.2);
    // The stretched spring keeps its shape.
    const Curve slow = MotionGate::instance().gate(Motion::bouncy());
    // Stretching changes only the duration, so the spring's value at the same fraction 0.3 is
    // unchanged.
    EXPECT_DOUBLE_EQ(slow.value(0.3), Motion::bouncy().value(0.3));
    Defaults::standard().remove(MotionGate::kSlowMotionKey);
    MotionGate::instance().refresh();
    EXPECT_DOUBLE_EQ(MotionGate::instance().gate(Motion::draw()).seconds, 0.8);
}

TEST(Ambience, liveNeedsAShowingMainWindowAndAnActiveVisibleApp)
{
    using W = Ambience::WindowFacts;
    // The four flags go in order. Each of the cases below differs from showing in exactly one
    // flag, and only showing counts toward live.
    const W showing{true, false, true, true};
    const W minimised{true, true, true, true};
    const W covered{true, false, false, true};
    const W panel{true, false, true, false};
    const W hidden{false, false, false, true};
    struct Case {
        QList<W> windows;
        bool active;
        bool appHidden;
        bool live;
    } cases[] = {
        {{showing}, true, false, true},
        {{minimised}, true, false, false},
        {{covered}, true, false, false},
        {{panel}, true, false, false},
        {{hidden, panel, showing}, true, false, true},
        {{showing}, false, false, false},
        {{showing}, true, true, false},
        {{}, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ambience::compute(c.windows, c.active, c.appHidden), c.live);
}

TEST(Ambience, ambientNeedsLiveThePreferenceAndNoReduceMotion)
{
    // Of these four cases, only first and third true with the second false gives ambient.
    EXPECT_TRUE(MotionGate::ambientFor(true, false, true));
    EXPECT_FALSE(MotionGate::ambientFor(true, true, true));
    EXPECT_FALSE(MotionGate::ambientFor(true, false, false));
    EXPECT_FALSE(MotionGate::ambientFor(false, false, true));

    // With no window in front, the preference alone never turns it on.
    Defaults::standard().set(Prefs::Key::ambientMotion, true);
    // The test creates no window, so Ambience is not live, and the gate stays off despite the
    // preference.
    Ambience::instance().update();
    MotionGate::instance().refresh();
    EXPECT_FALSE(MotionGate::instance().ambient());
}

TEST(AmbientClock, producesFramesOnlyWhileAmbientAndListenedTo)
{
    AmbientClock& clock = AmbientClock::instance();
    MotionGate::instance().setAmbientOverride(false);
    clock.acquire();
    // Acquiring the clock is not enough while ambient is off; it runs only when both hold.
    EXPECT_FALSE(clock.running());
    MotionGate::instance().setAmbientOverride(true);
    EXPECT_TRUE(clock.running());
    // Releasing the last hold stops the clock even though ambient is still on.
    clock.release();
    EXPECT_FALSE(clock.running());
    clock.acquire();
    MotionGate::instance().setAmbientOverride(false);
    EXPECT_FALSE(clock.running());
    clock.release();
    MotionGate::instance().setAmbientOverride(std::nullopt);

    // Seconds since 2001-01-01: 2024 is about 725 million seconds in.
    EXPECT_GT(clock.now(), 7.0e8);
}

TEST(AmbientClock, slowListenersWakeItOnceAStepAndFastOnesEveryFrame)
{
    AmbientClock& clock = AmbientClock::instance();
    // One step lasts 1 / kSlowRate seconds; the fake time starts a quarter of the way into a step.
    const double step = 1.0 / AmbientClock::kSlowRate;
    double now = 100.0 + 0.25 * step;
    clock.setTimeSource([&now] { return now; });
    MotionGate::instance().setAmbientOverride(true);
    {
        AmbientLease slow;
        slow.hold(true);
        // Just past the start of the next step, whatever the time in this one.
        EXPECT_EQ(clock.nextInterval(), 77);
        now = 100.0 + 0.9 * step;
        // Later in the step, the wait to just past the next step's start shrinks to 12 ms.
        EXPECT_EQ(clock.nextInterval(), 12);
        {
            AmbientLease fast;
            // Being fast counts only while the lease is also held.
            fast.setFast(true);
            EXPECT_EQ(clock.fastListeners(), 0); // not held yet
            fast.hold(true);
            EXPECT_EQ(clock.fastListeners(), 1);
            // Once a fast listener holds the clock, the next wake comes after one frame, not at
            // the next slow step.
            EXPECT_EQ(clock.nextInterval(), AmbientClock::kFrameMs);
            fast.setFast(false);
            EXPECT_EQ(clock.fastListeners(), 0);
            fast.setFast(true);
        } // a lease given back on deletion gives back its fast hold
        EXPECT_EQ(clock.fastListeners(), 0);
        EXPECT_EQ(clock.listeners(), 1);
        // The slow lease still holds, so the clock keeps running until the outer scope ends.
        EXPECT_TRUE(clock.running());
    }
    EXPECT_FALSE(clock.running());
    MotionGate::instance().setAmbientOverride(std::nullopt);
    clock.setTimeSource({});
}

TEST(Transition, worldAndSlideMoveByDirectionOrOnlyFade)
{
    const Transition up = Transition::world(-1, false);
    // World insertion moving up starts 26 below-zero with scale 0.985 and reaches the default look
    // at 1; removal ends at 14.
    EXPECT_EQ(up.insertion(0.0), (ArriveModifier::Look{0.0, 8.0, 0.0, -26.0, 0.985}));
    EXPECT_EQ(up.insertion(1.0), ArriveModifier::Look{});
    EXPECT_EQ(up.removal(1.0), (ArriveModifier::Look{0.0, 8.0, 0.0, 14.0, 0.985}));
    EXPECT_EQ(Transition::world(1, false).insertionFrom, (ArriveModifier{true, 0, 26}));
    // Slide works on x instead: it arrives from 40 and leaves to -24, while world moves only y, by
    // 26.
    EXPECT_EQ(Transition::slide(1, false).insertionFrom, (ArriveModifier{true, 40, 0}));
    EXPECT_EQ(Transition::slide(1, false).removalTo, (ArriveModifier{true, -24, 0}));
    // With the second argument true, looks keep zero offsets and scale 1, and only the first field
    // follows the progress (0 at insertion start, 0.5 at removal halfway).
    for (const Transition& t : {Transition::world(1, true), Transition::slide(-1, true)}) {
        EXPECT_EQ(t.insertion(0.0), (ArriveModifier::Look{0.0, 0.0, 0.0, 0.0, 1.0}));
        EXPECT_EQ(t.removal(0.5), (ArriveModifier::Look{0.5, 0.0, 0.0, 0.0, 1.0}));
    }
}

TEST(PointerFeedback, hoverAndPressLooks)
{
    // The first two arguments set lift to 1.01 with 0.1; a true third argument keeps the 0.1 but
    // drops the scale to 1.0; a false second argument gives the default look.
    EXPECT_EQ(HoverLift::lookFor(1, true, false), (HoverLift::Look{1.01, 0.1}));
    EXPECT_EQ(HoverLift::lookFor(1, true, true), (HoverLift::Look{1.0, 0.1}));
    EXPECT_EQ(HoverLift::lookFor(1, false, false), HoverLift::Look{});
    EXPECT_EQ(PressStyle::lookFor(1, false), (PressStyle::Look{0.98, 1.0}));
    EXPECT_EQ(PressStyle::lookFor(1, true), (PressStyle::Look{1.0, 0.8}));
    // A first argument of 0 yields the default press look even when the second is true.
    EXPECT_EQ(PressStyle::lookFor(0, true), PressStyle::Look{});
}

TEST(BytesTicker, roundsAndFormatsWithoutPlainBytes)
{
    Defaults::standard().set(Prefs::Key::language, QStringLiteral("en"));
    struct Case {
        double value;
        const char* text;
    } cases[] = {{0, "0 KB"}, {0.4, "0 KB"}, {-5, "0 KB"}, {0.5, "1 KB"}, {999, "1 KB"}, {1'500'000, "1.5 MB"}};
    for (const Case& c : cases)
        EXPECT_EQ(BytesTicker::text(c.value), QString::fromLatin1(c.text)) << c.value;
    Defaults::standard().set(Prefs::Key::language, QStringLiteral("es"));
    // The language preference picks the decimal mark: Spanish writes 1,5.
    EXPECT_EQ(BytesTicker::text(1'500'000), QStringLiteral("1,5 MB"));
    Defaults::standard().remove(Prefs::Key::language);

    // Digits sit in equal cells: the width does not change while counting.
    const QFont font(QStringLiteral("Sans"), 20);
    EXPECT_DOUBLE_EQ(BytesTicker::textWidth(QStringLiteral("111 MB"), font),
                     BytesTicker::textWidth(QStringLiteral("888 MB"), font));
}

TEST(Keyframes, tracksStartAndEndAtRestAndHopRises)
{
    // Each track starts at its initial value and ends on its last frame's target.
    for (const KeyframeTrack& t : {Hops::yTrack(), Hops::scaleTrack(), Hops::popTrack()}) {
        EXPECT_EQ(t.value(0), t.initial);
        EXPECT_EQ(t.value(t.seconds()), t.frames.last().to);
    }
    EXPECT_DOUBLE_EQ(Hops::yTrack().seconds(), 0.63);
    EXPECT_LT(Hops::yTrack().value(0.18), -8.0);
    EXPECT_NEAR(Hops::scaleTrack().value(0.16), 1.04, 1e-9);
    EXPECT_NEAR(Hops::popTrack().value(0.14), 1.16, 1e-9);

    // Starts at 0, goes linearly to 10 over 1 s, then back to 0 over 1 s. At 0.5 s it is halfway
    // up (5), and at 1.5 s halfway down (5).
    const KeyframeTrack linear{0, {{Keyframe::Kind::Linear, 10, 1.0, {}}, {Keyframe::Kind::Linear, 0, 1.0, {}}}};
    EXPECT_DOUBLE_EQ(linear.value(0.5), 5.0);
    EXPECT_DOUBLE_EQ(linear.value(1.5), 5.0);
}

TEST_F(MotionTest, hopPlaysAndShowsNothingUnderReduceMotion)
{
    HopEffect hop;
    hop.play();
    EXPECT_TRUE(hop.running());
    MotionClock::setFakeNow(1000 + 180);
    EXPECT_LT(hop.value().y, -8.0);
    // 700 ms is past the 0.63-second y track, so the hop has settled back to the zero Hop.
    MotionClock::setFakeNow(1000 + 700);
    EXPECT_EQ(hop.value(), Hop{});

    MotionGate::instance().setReduceMotionOverride(true);
    HopEffect still;
    still.play();
    // Under reduce motion, play() does not start the effect and its value stays zero.
    EXPECT_FALSE(still.running());
    EXPECT_EQ(still.value(), Hop{});
}

} // namespace
