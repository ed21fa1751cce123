#include "design/components/buttons.h"
#include "design/components/pulse.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "support/uitest.h"

#include <QtWidgets/QLabel>

namespace {

class EffectsTest : public UiTest {};

TEST(PulseTracks, glowHoldsForItsDelayThenFlaresAndFades)
{
    struct Case {
        double at;
        double v;
    };
    const Case cases[] = {{0.0, 0.0}, {0.2, 0.0}, {0.4, 0.0}, {0.62, 0.9}, {1.37, 0.0}, {3.0, 0.0}};
    const KeyframeTrack track = PulseGlow::track(0.4);
    for (const Case& c : cases)
        EXPECT_NEAR(track.value(c.at), c.v, 1e-9) << c.at;
    EXPECT_GT(track.value(0.5), 0.0);
    EXPECT_LT(track.value(1.2), 0.9);
    const PulseGlow::Frame peak = PulseGlow::frameAt(0.62, 0.4);
    EXPECT_NEAR(peak.opacity, 0.9, 1e-9);
    EXPECT_NEAR(peak.haloRadius, 10.8, 1e-9);
    EXPECT_NEAR(peak.haloOpacity, 0.63, 1e-9);
    // A negative delay counts as none.
    EXPECT_EQ(PulseGlow::track(-2), PulseGlow::track(0));
    EXPECT_NEAR(PulseGlow::track(-2).value(0.22), 0.9, 1e-9);
}

TEST(PulseTracks, ringSnapsSwellsToOneAndAThirdAndFadesFirst)
{
    struct Case {
        double at;
        double scale;
        double opacity;
    };
    const Case cases[] = {{0.0, 1.0, 0.0}, {0.01, 0.8, -1}, {0.12, -1, 0.9}, {0.91, 1.35, -1},
                          {0.92, 1.35, 0.0}};
    for (const Case& c : cases) {
        const PulseRing::Frame f = PulseRing::frameAt(c.at);
        if (c.scale >= 0) {
            EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.at;
        }
        if (c.opacity >= 0) {
            EXPECT_NEAR(f.opacity, c.opacity, 0.02) << c.at;
        }
    }
    EXPECT_LT(PulseRing::frameAt(0.5).scale, 1.35);
    EXPECT_GT(PulseRing::frameAt(0.91).opacity, 0.0 - 1e-9);
    EXPECT_NEAR(PulseRing::frameAt(0.92).opacity, 0.0, 1e-9);
}

TEST(PulseTracks, sheenBandEntersFromTheLeftAndLeavesPastTheRight)
{
    const KeyframeTrack track = NumberSheen::track(0.3);
    const auto start = NumberSheen::bandAt(track.value(0.0));
    EXPECT_NEAR(start.first, -0.4, 1e-9);
    EXPECT_NEAR(start.second, -0.05, 1e-9);
    EXPECT_NEAR(track.value(0.3), -0.4, 1e-9);
    const auto end = NumberSheen::bandAt(track.value(0.3 + 0.85));
    EXPECT_NEAR(end.first, 1.1, 1e-9);
    EXPECT_NEAR(end.second, 1.45, 1e-9);
}

TEST_F(EffectsTest, effectsDrawOnlyWhenPlayingAndNeverTakeTheClick)
{
    setInstant(false);
    MotionClock::setFakeNow(10000);
    QWidget host;
    host.resize(300, 160);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* button = new GhostButton(QStringLiteral("Review"), {}, &host);
    button->setGeometry(60, 50, 180, 46);
    auto* number = new QLabel(QStringLiteral("12.4 GB"), &host);
    number->setGeometry(60, 110, 120, 30);
    auto* glow = new PulseGlow(button, 20, 0.0);
    auto* sheen = new NumberSheen(number, 0.0);
    host.show();
    const QImage rest = grab(host);

    // Trigger 0 draws nothing; reduce motion draws nothing.
    glow->setTrigger(0);
    EXPECT_EQ(grab(host), rest);
    MotionGate::instance().setReduceMotionOverride(true);
    glow->setTrigger(1);
    sheen->setTrigger(1);
    MotionClock::setFakeNow(10220);
    EXPECT_FALSE(glow->present());
    EXPECT_EQ(grab(host), rest);
    MotionGate::instance().setReduceMotionOverride(false);

    MotionClock::setFakeNow(10000);
    glow->setTrigger(2);
    sheen->setTrigger(2);
    MotionClock::setFakeNow(10220); // the glow's peak, the band mid-number
    EXPECT_NEAR(glow->frame().opacity, 0.9, 1e-6);
    EXPECT_NE(grab(host), rest);
    // Both lie over their targets yet let the pointer through.
    EXPECT_EQ(host.childAt(button->geometry().center()), button);
    EXPECT_EQ(host.childAt(number->geometry().center()), number);
    MotionClock::setFakeNow(12000);
    AnimationDriver::instance().tick();
    EXPECT_FALSE(glow->running());
    EXPECT_EQ(grab(host), rest); // at rest again: invisible
}

} // namespace
