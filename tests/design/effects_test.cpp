/*
 * Tests the pulse, ring and sheen effects and the scanning card. Keyframe tracks are checked value
 * by value as pure functions. Widget tests pin time with MotionClock::setFakeNow, step frames with
 * AnimationDriver::tick, and compare grabbed images against a grab taken at rest. Reduce motion is
 * switched through the shared MotionGate's override. The halo tests compare pixmaps made ahead of
 * time with those blurred at the frame.
 */
#include "design/components/buttons.h"
#include "design/components/pulse.h"
#include "design/components/scan_cards.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/bytes_ticker.h"
#include "design/tokens/fonts.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <set>

namespace {

class EffectsTest : public UiTest {};

TEST(PulseTracks, glowHoldsForItsDelayThenFlaresAndFades)
{
    struct Case {
        double at;
        double v;
    };
    // For track(0.4) the glow stays at zero through the 0.4 s delay, reaches 0.9 at 0.62 (0.22 s
    // after the delay ends) and is back at zero by 1.37.
    const Case cases[] = {{0.0, 0.0}, {0.2, 0.0}, {0.4, 0.0}, {0.62, 0.9}, {1.37, 0.0}, {3.0, 0.0}};
    const KeyframeTrack track = PulseGlow::track(0.4);
    for (const Case& c : cases)
        EXPECT_NEAR(track.value(c.at), c.v, 1e-9) << c.at;
    EXPECT_GT(track.value(0.5), 0.0);
    EXPECT_LT(track.value(1.2), 0.9);
    // At the 0.9 peak the halo radius is 10.8 and its opacity 0.63, which is 12 times and 0.7
    // times the glow's opacity.
    const PulseGlow::Frame peak = PulseGlow::frameAt(0.62, 0.4);
    EXPECT_NEAR(peak.opacity, 0.9, 1e-9);
    EXPECT_NEAR(peak.haloRadius, 10.8, 1e-9);
    EXPECT_NEAR(peak.haloOpacity, 0.63, 1e-9);
    // A negative delay counts as none.
    EXPECT_EQ(PulseGlow::track(-2), PulseGlow::track(0));
    // With the delay clamped to zero, the peak lands at 0.22 s, the same offset as 0.62 − 0.4
    // above.
    EXPECT_NEAR(PulseGlow::track(-2).value(0.22), 0.9, 1e-9);
}

TEST(PulseTracks, ringSnapsSwellsToOneAndAThirdAndFadesFirst)
{
    struct Case {
        double at;
        double scale;
        double opacity;
    };
    // A -1 marks a field that the case leaves unchecked; the loop below skips negative
    // expectations.
    const Case cases[] = {{0.0, 1.0, 0.0}, {0.01, 0.8, -1}, {0.12, -1, 0.9}, {0.91, 1.35, -1},
                          {0.92, 1.35, 0.0}};
    for (const Case& c : cases) {
        const PulseRing::Frame f = PulseRing::frameAt(c.at);
        if (c.scale >= 0) {
            EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.at;
        }
        if (c.opacity >= 0) {
            // Opacity is matched only to within 0.02, much looser than the 1e-9 used for scale.
            EXPECT_NEAR(f.opacity, c.opacity, 0.02) << c.at;
        }
    }
    EXPECT_LT(PulseRing::frameAt(0.5).scale, 1.35);
    // This only requires the opacity at 0.91 to be non-negative; the drop to exactly zero is
    // checked at 0.92.
    EXPECT_GT(PulseRing::frameAt(0.91).opacity, 0.0 - 1e-9);
    EXPECT_NEAR(PulseRing::frameAt(0.92).opacity, 0.0, 1e-9);
}

TEST(PulseTracks, sheenBandEntersFromTheLeftAndLeavesPastTheRight)
{
    // With a 0.3 s delay the band holds at -0.4 through the delay, then travels for 0.85 s. bandAt
    // turns a position into a band 0.35 wide, from -0.4..-0.05 at the start to 1.1..1.45 at the
    // end, in fractions of the target's width.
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
    // This resting grab is the baseline: an effect counts as drawn only when a later grab differs
    // from it.
    const QImage rest = grab(host);

    // Trigger 0 draws nothing; reduce motion draws nothing.
    glow->setTrigger(0);
    EXPECT_EQ(grab(host), rest);
    MotionGate::instance().setReduceMotionOverride(true);
    glow->setTrigger(1);
    sheen->setTrigger(1);
    // 220 ms after the trigger is the zero-delay glow's peak, yet under reduce motion nothing is
    // present.
    MotionClock::setFakeNow(10220);
    EXPECT_FALSE(glow->present());
    EXPECT_EQ(grab(host), rest);
    MotionGate::instance().setReduceMotionOverride(false);

    // The clock goes back to the same start, so 220 ms after the new trigger lands on the peak
    // again.
    MotionClock::setFakeNow(10000);
    glow->setTrigger(2);
    sheen->setTrigger(2);
    MotionClock::setFakeNow(10220); // the glow's peak, the band mid-number
    EXPECT_NEAR(glow->frame().opacity, 0.9, 1e-6);
    EXPECT_NE(grab(host), rest);
    // Both lie over their targets yet let the pointer through.
    EXPECT_EQ(host.childAt(button->geometry().center()), button);
    EXPECT_EQ(host.childAt(number->geometry().center()), number);
    // Two seconds after the trigger is past the flare; one tick lets the driver see that and stop
    // it.
    MotionClock::setFakeNow(12000);
    AnimationDriver::instance().tick();
    EXPECT_FALSE(glow->running());
    EXPECT_EQ(grab(host), rest); // at rest again: invisible
}

TEST_F(EffectsTest, sheenLightsTheDigitsTheFigureShowsWhileItCounts)
{
    setInstant(false);
    MotionClock::setFakeNow(20000);
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* figure = new BytesTicker(&host);
    figure->setFont(Font::geist(48, QFont::Bold));
    figure->setColor(Tone::fixed(Qt::white));
    figure->setValue(0, Anim::Instant);
    figure->setGeometry(QRect(QPoint(10, 10), figure->sizeHint()));
    host.resize(figure->geometry().bottomRight().x() + 10, figure->geometry().bottom() + 10);
    auto* sheen = new NumberSheen(figure, 0.0);
    host.show();
    // Without Anim::Instant the value counts up, so each tick below shows a different figure.
    figure->setValue(888'000'000'000.0); // counts up over 0.9 s
    sheen->setTrigger(1);

    std::set<QByteArray> figures;
    // Three moments 100 ms apart, all inside the 0.9 s count and inside the band's travel.
    for (const qint64 at : {250, 350, 450}) {
        MotionClock::setFakeNow(20000 + at);
        AnimationDriver::instance().tick();
        const QImage digits = grab(*figure);
        const QImage lit = grab(*sheen);
        ASSERT_EQ(digits.size(), lit.size());
        // The digit image's raw bytes go into a set, so distinct frames are counted by their
        // content.
        figures.insert(QByteArray(reinterpret_cast<const char*>(digits.constBits()), int(digits.sizeInBytes())));
        // Where the band is brightest, the sheen lights exactly the figure's
        // ink; nowhere does it light what the figure does not show.
        const double middle = (sheen->position() + 0.175) * digits.width();
        int inked = 0;
        int stray = 0;
        int missed = 0;
        for (int y = 0; y < digits.height(); ++y) {
            for (int x = 0; x < digits.width(); ++x) {
                // Only alpha is compared, so the sheen must match the figure's coverage, not its
                // colour.
                const int ink = qAlpha(digits.pixel(x, y));
                const int shine = qAlpha(lit.pixel(x, y));
                if (shine > 0 && ink == 0)
                    ++stray;
                // Only solidly inked pixels (alpha over 160) near the band's centre are required
                // to be lit.
                if (std::abs(x - middle) < 0.06 * digits.width() && ink > 160) {
                    ++inked;
                    if (shine == 0)
                        ++missed;
                }
            }
        }
        EXPECT_GT(inked, 20) << at;
        EXPECT_EQ(missed, 0) << at;
        EXPECT_EQ(stray, 0) << at;
    }
    EXPECT_EQ(figures.size(), 3u); // three moments, three different figures
}

TEST_F(EffectsTest, scanningCardMovesWithAmbientMotionOffAndUnderReduceMotion)
{
    double now = 500.0;
    // The ambient clock reads `now` through this lambda, so adding 0.45 between grabs moves the
    // card without any real waiting.
    AmbientClock::instance().setTimeSource([&] { return now; });
    // Ambient motion is off here, so the card must move on its own in both passes.
    ASSERT_FALSE(MotionGate::instance().ambient());
    for (const bool reduce : {false, true}) {
        MotionGate::instance().setReduceMotionOverride(reduce);
        ScanningCard card(std::nullopt, QStringLiteral("Counting files in Downloads…"));
        card.setAttribute(Qt::WA_DontShowOnScreen);
        card.resize(420, 90);
        card.show();
        EXPECT_TRUE(card.moving()) << reduce;
        QList<QImage> frames;
        for (int i = 0; i < 3; ++i) {
            frames.append(grab(card));
            now += 0.45;
        }
        EXPECT_NE(frames.at(0), frames.at(1)) << reduce;
        EXPECT_NE(frames.at(1), frames.at(2)) << reduce;
        card.hide();
        // Once hidden, the card stops moving.
        EXPECT_FALSE(card.moving()) << reduce;
    }
}

TEST(ScanningBar, underReduceMotionTheBandFadesInPlace)
{
    const auto bar = [](double phase) {
        QImage image(200, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Sweep::Fade with no accent paints the whole bar at each phase instead of moving a band
        // across it.
        ScanningCard::paintBar(p, QRectF(0, 0, 200, 10), std::nullopt, phase, ScanningCard::Sweep::Fade);
        p.end();
        return image;
    };
    // Nothing travels: both ends read the same at any moment, and the
    // moment changes how strongly.
    for (const double phase : {0.0, 0.25, 0.5})
        EXPECT_EQ(bar(phase).pixel(20, 5), bar(phase).pixel(180, 5)) << phase;
    // The phase sets the strength: at phase 0.5 the centre is more opaque than at phase 0.1.
    EXPECT_GT(qAlpha(bar(0.5).pixel(100, 5)), qAlpha(bar(0.1).pixel(100, 5)));
}

} // namespace

// The halos a glow blurs ahead on a worker draw exactly what blurring at
// the frame draws, at every radius a flare passes through, at both ratios.
TEST(PulseGlowHalos, madeAheadDrawTheSameAsBlurredAtTheFrame)
{
    const QRectF content(20, 20, 180, 46);
    for (const qreal dpr : {1.0, 2.0}) {
        // makeHalos prepares 11 images, one for each integer radius from 1 to 11, stored at index
        // radius − 1.
        const PulseGlow::Halos halos = PulseGlow::makeHalos(content.size(), 20, dpr, Brand::cyan());
        ASSERT_EQ(halos.byRadius.size(), 11) << dpr;
        for (const double v : {0.05, 0.3, 0.62, 0.9}) {
            const PulseGlow::Frame frame = PulseGlow::frameFor(v);
            const auto draw = [&](const QPixmap* made) {
                QImage image((QSizeF(220, 86) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                image.fill(Qt::transparent);
                QPainter p(&image);
                PulseGlow::paint(p, content, 20, frame, made);
                return image;
            };
            // Rounds to the nearest whole radius, never below 1. For example, a radius of 10.8
            // takes index 10, and any radius under 0.5 takes index 0.
            const int radius = std::max(1, int(std::lround(frame.haloRadius)));
            const QPixmap made = QPixmap::fromImage(halos.byRadius[radius - 1]);
            EXPECT_EQ(draw(&made), draw(nullptr)) << dpr << " " << v;
        }
    }
}

// A triggered glow has its halos made before its delay ends and draws them.
TEST_F(EffectsTest, triggeredGlowMakesItsHalosAhead)
{
    setInstant(false);
    QWidget host;
    host.resize(300, 200);
    auto* target = new QWidget(&host);
    target->setGeometry(60, 50, 180, 46);
    // A 1.0 s delay leaves time for the halos to be made before the flare starts.
    auto* glow = new PulseGlow(target, 20, 1.0);
    host.show();
    EXPECT_FALSE(glow->halosReady());
    MotionClock::setFakeNow(10000);
    glow->setTrigger(1);
    // Waits::until polls for up to 5000 ms, because the halos are made off the calling thread.
    EXPECT_TRUE(Waits::until([glow] { return glow->halosReady(); }, 5000));

    // Once the flare has ended clear its halos are let go, and the next
    // trigger makes them again.
    MotionClock::setFakeNow(10000 + 3000);
    EXPECT_TRUE(Waits::until([glow] { return !glow->running(); }, 5000));
    EXPECT_FALSE(glow->halosReady());
    // Once stopped, the glow rests on the frame for value 0.
    EXPECT_EQ(glow->frame(), PulseGlow::frameFor(0));
    glow->setTrigger(2);
    EXPECT_TRUE(Waits::until([glow] { return glow->halosReady(); }, 5000));
}
