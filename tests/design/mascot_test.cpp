/*
 * Checks the mascot's motion functions and painters. Pure functions of a cycle phase or a time in
 * seconds (eye look, blink openness, scan band, breathing) are checked against tables of expected
 * values. Painters render into transparent images, and single pixels are sampled at known design
 * points. The view tests pin MotionClock to a fake millisecond time and override MotionGate, so
 * hops and ambient frames come out the same on every run. The fixture then puts the real clocks
 * back for later tests.
 */
#include "design/mascot/eyes.h"
#include "design/mascot/robot.h"
#include "design/mascot/robot_view.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/resources.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtTest/QTest>

namespace {

// Compares only the red, green and blue channels, each within the tolerance (12 by default), and
// ignores alpha; the tests check alpha separately where it matters.
bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage blank(int w, int h)
{
    // Starting fully transparent means a pixel with alpha 0 after painting was never touched, and
    // several tests rely on exactly that.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(Eyes, lookFollowsTheCycle)
{
    // Each phase is paired with the eye offset expected there: at rest until 0.35, glancing to
    // (-14, 3) by 0.42 and holding through 0.55, then to (12, 2) by 0.62, and back at rest by
    // 0.82.
    struct Case {
        double t;
        QPointF at;
    } cases[] = {
        {0.0, {0, 0}},   {0.34, {0, 0}},   {0.35, {0, 0}},  {0.42, {-14, 3}}, {0.5, {-14, 3}},
        {0.55, {-14, 3}}, {0.62, {12, 2}}, {0.7, {12, 2}},  {0.82, {0, 0}},   {0.99, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPointF p = Eyes::look(c.t);
        EXPECT_NEAR(p.x(), c.at.x(), 1e-9) << c.t;
        EXPECT_NEAR(p.y(), c.at.y(), 1e-9) << c.t;
    }
    // Halfway through a glance, the smoothstep is at one half.
    EXPECT_NEAR(Eyes::look(0.385).x(), -7.0, 1e-9);
    // The Surprised mood gives (0, -4) at phase 0.5, where the plain look is (-14, 3), so the
    // mood's offset takes the glance's place.
    EXPECT_EQ(Eyes::offset(0.5, EyeMood::Surprised), QPointF(0, -4));
}

TEST(Eyes, blinkClosesToATenthAtItsMiddleExceptWhenSurprised)
{
    for (EyeMood mood : {EyeMood::Happy, EyeMood::Scanning}) {
        // The blink bottoms out at 0.1 both at 0.42 and at 0.90, while 0.45 and 0.2 are fully
        // open.
        EXPECT_NEAR(Eyes::openness(0.42, mood), 0.1, 1e-9);
        EXPECT_NEAR(Eyes::openness(0.90, mood), 0.1, 1e-9);
        EXPECT_EQ(Eyes::openness(0.45, mood), 1.0);
        EXPECT_EQ(Eyes::openness(0.2, mood), 1.0);
    }
    // Surprised stays at 1.0 even at the phases where the other moods are mid-blink.
    for (double t : {0.42, 0.9, 0.43})
        EXPECT_EQ(Eyes::openness(t, EyeMood::Surprised), 1.0);
}

TEST(Eyes, scanBandStaysOnTheGlass)
{
    // Samples 101 phases from 0 to 1; the band is 60 wide, so its left edge must lie in 160..450
    // for the whole band to stay within x 160..510.
    for (int i = 0; i <= 100; ++i) {
        const double x = Eyes::scanBandX(i / 100.0);
        EXPECT_GE(x, 160.0);
        EXPECT_LE(x + 60, 510.0);
    }
}

TEST(RobotMotion, breathingOnlyRisesAndRestsAfterEightyPercent)
{
    // Two 4.8-second cycles are sampled every 0.01 s. The offset is never positive, so the robot
    // only rises (negative y is up).
    for (int i = 0; i <= 960; ++i)
        EXPECT_LE(RobotMotion::breathingOffset(i / 100.0, 6.0), 0.0);
    // With amplitude 6 the peak is exactly -6 at 1.92 s, which is 40% of a 4.8-second cycle; from
    // 3.84 s (80%) to the cycle's end it is back at 0.
    EXPECT_NEAR(RobotMotion::breathingOffset(1.92, 6.0), -6.0, 1e-9);
    for (double t : {3.84, 4.0, 4.5, 4.79, 3.84 + 4.8})
        EXPECT_NEAR(RobotMotion::breathingOffset(t, 6.0), 0.0, 1e-9) << t;
    // At 10 s the look cycle is a quarter of the way through.
    EXPECT_NEAR(RobotMotion::lookPhase(10.0), 0.25, 1e-12);
}

TEST(Eyes, drawPaintsGlowingEyesAndTheBandOnlyWhenScanning)
{
    // 600 x 740 at scale 1: design units are pixels.
    QImage surprised = blank(600, 740);
    {
        QPainter p(&surprised);
        Eyes::draw(p, QSizeF(600, 740), 0.2, EyeMood::Surprised);
    }
    // At 600 x 740 with scale 1, design points are pixel coordinates, so the eye centres are
    // sampled directly.
    EXPECT_TRUE(near(surprised.pixelColor(268, 260), Eyes::glow()));
    EXPECT_TRUE(near(surprised.pixelColor(395, 255), Eyes::glow()));
    EXPECT_EQ(surprised.pixelColor(331, 340).alpha(), 0); // no band

    QImage scanning = blank(600, 740);
    {
        QPainter p(&scanning);
        Eyes::draw(p, QSizeF(600, 740), 0.0, EyeMood::Scanning); // band at x 305..365
    }
    // x 335 lies inside the 305..365 band; x 150 lies left of the band's lowest possible edge,
    // 160, so it must stay clear.
    EXPECT_GT(scanning.pixelColor(335, 340).alpha(), 40);
    EXPECT_EQ(scanning.pixelColor(150, 340).alpha(), 0);

    // A happy eye is an arch: its top is lit, its centre below the arch is not.
    QImage happy = blank(600, 740);
    {
        QPainter p(&happy);
        Eyes::draw(p, QSizeF(600, 740), 0.2, EyeMood::Happy);
    }
    EXPECT_TRUE(near(happy.pixelColor(268, 256), Eyes::glow()));
    EXPECT_FALSE(near(happy.pixelColor(268, 284), Eyes::glow()));
}

TEST(LiveRobot, paintsTheVisorWithDarkGlassAndEyesOnTop)
{
    // 300 wide gives 370 tall, half of the 600 x 740 design, so design points halve: the left eye
    // (268, 260) lands at (134, 130).
    EXPECT_EQ(LiveRobotPainter::heightFor(300), 370);
    QImage image = blank(300, 370);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        LiveRobotFrame frame;
        frame.mood = EyeMood::Surprised;
        LiveRobotPainter::paint(p, QRectF(0, 0, 300, 370), frame);
    }
    // Design (268, 260) is the left eye; (330, 330) is dark glass below the eyes.
    EXPECT_TRUE(near(image.pixelColor(134, 130), Eyes::glow(), 20));
    const QColor glass = image.pixelColor(165, 166);
    // Opaque and darker than lightness 60: the glass is painted solidly, not left transparent.
    EXPECT_EQ(glass.alpha(), 255);
    EXPECT_LT(glass.lightness(), 60);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0); // corners stay clear
}

TEST(Robot, everyPoseDrawsTheRobotInTheSamePlace)
{
    // Every pose must report the same height and leave the same light shell pixel, so switching
    // poses never shifts the robot. The pose's raw name labels any failure.
    for (Pose pose : Poses::allCases()) {
        EXPECT_NEAR(RobotPainter::heightFor(pose, 300), 370, 0.5);
        QImage image = blank(300, 370);
        {
            QPainter p(&image);
            RobotFrame frame;
            frame.pose = pose;
            RobotPainter::paint(p, QRectF(0, 0, 300, 370), frame);
        }
        // The head's shell just above the visor is light in every pose.
        const QColor shell = image.pixelColor(167, 70);
        EXPECT_EQ(shell.alpha(), 255) << Poses::rawValue(pose).toStdString();
        EXPECT_GT(shell.lightness(), 200) << Poses::rawValue(pose).toStdString();
    }
}

TEST(Robot, aPoseLetGoFromMemoryPaintsTheSameWhenItComesBack)
{
    const auto paint = [](Pose pose) {
        QImage image = blank(300, 370);
        QPainter p(&image);
        RobotFrame frame;
        frame.pose = pose;
        RobotPainter::paint(p, QRectF(0, 0, 300, 370), frame);
        p.end();
        return image;
    };
    const QImage first = paint(Pose::Calma);
    // Every other pose painted since, and the scaled copies dropped: the
    // decoded pose was let go, and comes back decoded again.
    for (Pose pose : Poses::allCases()) {
        if (pose != Pose::Calma)
            (void)paint(pose);
    }
    // Clearing the pixmap cache drops the scaled copies, so the next paint of Calma must decode it
    // again. Exactly one more decode proves it was decoded afresh, and the equal image proves the
    // result is unchanged.
    QPixmapCache::clear();
    const int decodes = Resources::decodeCount();
    EXPECT_EQ(paint(Pose::Calma), first);
    EXPECT_EQ(Resources::decodeCount(), decodes + 1);
}

class RobotViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MotionClock's fake time is in milliseconds; 5000 is the base the hop test adds its 180
        // ms to.
        MotionClock::setFakeNow(5000);
        MotionGate::instance().setReduceMotionOverride(false);
        MotionGate::instance().setAmbientOverride(false);
    }
    void TearDown() override
    {
        // nullopt returns each override to the real source, and an empty time source restores
        // AmbientClock's own clock, so no test leaks fake time into the next.
        MotionClock::setFakeNow(std::nullopt);
        MotionGate::instance().setReduceMotionOverride(std::nullopt);
        MotionGate::instance().setAmbientOverride(std::nullopt);
        AmbientClock::instance().setTimeSource({});
    }
};

TEST_F(RobotViewTest, liveRobotThreeHundredWideIsThreeHundredSeventyTall)
{
    LiveRobotView robot(300);
    EXPECT_EQ(robot.robotRect().width(), 300);
    // sizeHint adds kMargin on every side of the robot, while robotRect excludes it.
    EXPECT_EQ(robot.sizeHint(), QSize(300 + 2 * MascotView::kMargin, 370 + 2 * MascotView::kMargin));
    robot.resize(robot.sizeHint());
    EXPECT_EQ(robot.robotRect().height(), 370);
}

TEST_F(RobotViewTest, withoutAmbientThereAreNoFramesAndTheRobotRests)
{
    // 1.92 s is the top of a breath, so once frames run the offset is the full negative amplitude.
    AmbientClock::instance().setTimeSource([] { return 1.92; }); // the top of a breath
    RobotView robot(Pose::Principal, 200, 8);
    LiveRobotView live(200, EyeMood::Happy);
    robot.show();
    live.show();
    // Shown views alone do not start the clock while the ambient override is false.
    EXPECT_FALSE(AmbientClock::instance().running());
    // Waiting three frame intervals leaves time for any frame to arrive, so zero frames means none
    // were scheduled.
    QTest::qWait(3 * AmbientClock::kFrameMs);
    EXPECT_EQ(robot.frames(), 0);
    EXPECT_EQ(robot.frame().offsetY, 0.0);
    EXPECT_EQ(live.frame().phase, RobotMotion::kRestPhase);

    MotionGate::instance().setAmbientOverride(true);
    EXPECT_TRUE(AmbientClock::instance().running());
    EXPECT_TRUE(Waits::until([&] { return robot.frames() > 0; }));
    // The RobotView was built with amplitude 8, so at the breath's peak its offset is -8.
    EXPECT_NEAR(robot.frame().offsetY, -8.0, 1e-9);
    EXPECT_NEAR(live.frame().phase, RobotMotion::lookPhase(1.92), 1e-12);

    robot.hide();
    live.hide();
    // Once no shown view is listening, the clock stops.
    EXPECT_FALSE(AmbientClock::instance().running());
}

TEST_F(RobotViewTest, poseChangePlaysTheHopExceptUnderReduceMotion)
{
    RobotView robot(Pose::Principal, 200);
    robot.setPose(Pose::Celebrando);
    EXPECT_TRUE(robot.hopping());
    // previous keeps the old pose so the picture can cross-fade from it while the hop plays.
    EXPECT_EQ(robot.frame().previous, Pose::Principal);
    MotionClock::setFakeNow(5000 + 180);
    // 180 ms into the hop the robot is above -8, the same point the hop keyframe test checks at
    // 0.18 s.
    EXPECT_LT(robot.hop().y, -8.0);
    EXPECT_GT(robot.frame().change, 0.0);

    MotionGate::instance().setReduceMotionOverride(true);
    RobotView still(Pose::Principal, 200);
    still.setPose(Pose::Calma);
    EXPECT_FALSE(still.hopping());
    // Under reduce motion the hop is skipped entirely: its value is the zero Hop and the new pose
    // applies at once.
    EXPECT_EQ(still.hop(), Hop{});
    EXPECT_EQ(still.pose(), Pose::Calma);
    // The picture still cross-fades, with the reduced fade.
    EXPECT_EQ(still.frame().previous, Pose::Principal);
}

} // namespace
