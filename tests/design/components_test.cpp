/*
 * Tests the design components on offscreen widgets. It covers buttons' click, hover, shadow and
 * size rules, card margins, and world headers' pose, height and accessory gaps. It also covers
 * backdrop bubbles driven by the ambient clock, progress rings and when they ease or keep their
 * picture, glossy icon metrics, and chip and pill labels in English and Spanish. showOffscreen
 * sets WA_DontShowOnScreen before show(), so widgets lay out and paint without appearing. State is
 * shared through the UiTest helpers and through the MotionGate, MotionClock and AmbientClock
 * singletons, and the backdrop test clears the ambient override it sets.
 */
#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/module_icon.h"
#include "design/components/progress_ring.h"
#include "design/components/settings_rows.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "support/uitest.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

class ComponentsTest : public UiTest {};

template <typename W>
void showOffscreen(W& w)
{
    // Set before show(), so the widget lays out and paints while nothing appears on screen.
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
}

TEST_F(ComponentsTest, disabledPrimaryButtonTakesNoClickCastsNoShadowAndDoesNotGrow)
{
    PrimaryButton button(QStringLiteral("Free up space"));
    button.resize(button.sizeHint());
    showOffscreen(button);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button.setHovered(true);
    // Hover grows the enabled button by two percent and gives it shadows.
    EXPECT_DOUBLE_EQ(button.look().scale, 1.02);
    EXPECT_FALSE(button.shadows().isEmpty());

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Disabling keeps the hover state but drops the growth and the shadows, so a hover on a
    // disabled button shows nothing.
    EXPECT_TRUE(button.hovered()); // still tracked
    EXPECT_DOUBLE_EQ(button.look().scale, 1.0);
    EXPECT_TRUE(button.shadows().isEmpty());
    for (const bool dark : {false, true})
        EXPECT_EQ(PrimaryButton::disabledGrey(dark), Theme::color(Adaptive::DisabledFill, dark)) << dark;
    // "&" is text, not a shortcut.
    button.setTitle(QStringLiteral("Save & quit"));
    // The title is kept as the accessible name while text() stays empty, so the button never reads
    // an & as a mnemonic.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Save & quit"));
    EXPECT_TRUE(button.text().isEmpty());
}

TEST_F(ComponentsTest, buttonsWithoutASymbolAreNarrowerAndGhostTintsOnHover)
{
    const PrimaryButton plain(QStringLiteral("Scan"));
    const PrimaryButton withSymbol(QStringLiteral("Scan"), QStringLiteral("sparkles"));
    // The symbol adds exactly 27 pixels of width; the height is the same 54 with or without it.
    EXPECT_EQ(withSymbol.sizeHint().width() - plain.sizeHint().width(), 27);
    EXPECT_EQ(plain.sizeHint().height(), 48 + 6);
    GhostButton ghost(QStringLiteral("Search again"), QStringLiteral("arrow.clockwise"));
    // A ghost tint is 0.1 at rest and 0.16 while hovered, and it returns to 0.1 when the pointer
    // leaves.
    EXPECT_DOUBLE_EQ(ghost.tint(), 0.1);
    ghost.setHovered(true);
    EXPECT_DOUBLE_EQ(ghost.tint(), 0.16);
    ghost.setHovered(false);
    EXPECT_DOUBLE_EQ(ghost.tint(), 0.1);
}

TEST_F(ComponentsTest, cardPaddingZeroPutsContentAgainstTheHairline)
{
    Card flush(0);
    Card padded(18);
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    flush.body()->getContentsMargins(&l, &t, &r, &b);
    // With zero padding the body margin is still 1, one hairline wide, so content meets the
    // hairline and does not cover it.
    EXPECT_EQ(l, 1);
    padded.body()->getContentsMargins(&l, &t, &r, &b);
    EXPECT_EQ(l, 18);
    // A padded card casts exactly one shadow.
    EXPECT_EQ(padded.shadows().size(), 1);
}

TEST_F(ComponentsTest, worldHeaderTakesTheWorldsPoseAndGrowsOnlyForLongText)
{
    const World& world = World::of(Module::Cleanup);
    WorldHeader plain(world, QStringLiteral("Cleanup"), QStringLiteral("Caches and logs."));
    EXPECT_EQ(plain.robot()->pose(), world.pose);
    WorldHeader posed(world, QStringLiteral("Cleanup"), QStringLiteral("Short."), Pose::Celebrando);
    EXPECT_EQ(posed.robot()->pose(), Pose::Celebrando);
    // Short text at width 900 gives the base height of 230.
    EXPECT_EQ(plain.heightForWidth(900), 230);

    const QString longSubtitle = QStringLiteral(
        "Aquí aparecen las cachés, los registros y los restos de aplicaciones que ya no usas; nada se borra sin que lo "
        "confirmes, y todo pasa primero por la cuarentena para que puedas recuperarlo si cambias de idea.");
    WorldHeader tall(world, QStringLiteral("Limpieza"), longSubtitle + u' ' + longSubtitle);
    EXPECT_GT(tall.heightForWidth(900), 230);
    // The subtitle is capped at 460 wide however long it is, so longer text makes the header
    // taller rather than its lines wider.
    EXPECT_LE(tall.subtitleLabel()->maximumWidth(), 460);
    WorldHeader longTitle(world, QStringLiteral("Una limpieza muy profunda de todo el equipo"), QStringLiteral("x"));
    // GT with minus one means at least as tall at 700 as at 2000, and the title font stays at 38
    // pixels rather than shrinking to fit.
    EXPECT_GT(longTitle.heightForWidth(700), longTitle.heightForWidth(2000) - 1);
    EXPECT_EQ(longTitle.titleLabel()->font().pixelSize(), 38);
}

// Counts the windows made while it lives: each is a trip to the display.
class WindowsMade : public QObject {
public:
    // Sees every event in the application from construction until destruction.
    WindowsMade() { qApp->installEventFilter(this); }
    ~WindowsMade() override { qApp->removeEventFilter(this); }
    int made = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counts only SurfaceCreated, which a native window gets when its platform surface is
        // made; other platform surface events are ignored.
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            ++made;
        // Returns false, so every event still reaches its receiver.
        return false;
    }
};

TEST_F(ComponentsTest, aHeaderWithAnAccessoryAndARowWithAHintMakeNoWindowOfTheirOwn)
{
    // Built inside a screen not shown yet, as a screen change does.
    QWidget screen;
    auto* pill = new QLabel(QStringLiteral("5 KB waiting"));
    WorldHeader* header = nullptr;
    SettingsRow* row = nullptr;
    {
        // The scope limits the count to the construction of the header and the row.
        WindowsMade windows;
        header = new WorldHeader(World::of(Module::Quarantine), QStringLiteral("Quarantine"), QStringLiteral("Short."),
                                 {}, 150, pill, &screen);
        row = new SettingsRow(QStringLiteral("power"), QColor(Qt::blue), QStringLiteral("Open at login"),
                              QStringLiteral("Tovalin opens its window when you log in."), nullptr, &screen);
        // Neither constructor may create a native window while the parent has not been shown.
        EXPECT_EQ(windows.made, 0);
    }
    // The pill and the hint label end up inside the screen's window, not in top-level windows of
    // their own.
    EXPECT_EQ(pill->window(), &screen);
    EXPECT_EQ(header->window(), &screen);
    EXPECT_EQ(row->hintLabel()->window(), &screen);
    EXPECT_FALSE(row->hintLabel()->isHidden());
}

TEST_F(ComponentsTest, worldHeaderClosesUpAroundAHiddenAccessory)
{
    const World& world = World::of(Module::Quarantine);
    WorldHeader bare(world, QStringLiteral("Quarantine"), QStringLiteral("Short."));
    auto* pill = new QLabel(QStringLiteral("5 KB waiting"));
    pill->setFixedHeight(30);
    WorldHeader withPill(world, QStringLiteral("Quarantine"), QStringLiteral("Short."), {}, 150, pill);
    for (WorldHeader* header : {&bare, &withPill}) {
        header->resize(900, 230);
        showOffscreen(*header);
        // Forces the layout now, so label positions are settled without an event loop.
        header->layout()->activate();
    }
    // With a 30-pixel accessory above it, the title sits higher than in the bare header.
    EXPECT_LT(withPill.titleLabel()->y(), bare.titleLabel()->y());
    pill->hide();
    withPill.layout()->activate();
    EXPECT_EQ(withPill.titleLabel()->y(), bare.titleLabel()->y()) << "no gap where the accessory was";
    pill->show();
    withPill.layout()->activate();
    EXPECT_LT(withPill.titleLabel()->y(), bare.titleLabel()->y());
}

TEST_F(ComponentsTest, backdropBubblesFollowTheClockAndRepaintOnlyWhileAmbient)
{
    const auto bubbles = WorldBackdrop::bubbles(QSizeF(900, 230), 0.0);
    ASSERT_EQ(bubbles.size(), 6);
    // 33.12 is 0.144 × 230 and 90 is 0.1 × 900, so at time zero the first bubble scales with the
    // size it is given.
    EXPECT_NEAR(bubbles[0].radius, 33.12, 1e-9);
    EXPECT_NEAR(bubbles[0].centre.x(), 90.0, 1e-9);                 // sin 0
    EXPECT_NEAR(bubbles[0].centre.y(), 230 * (0.75 + 0.03), 1e-9); // cos 0
    // A full circuit every 14 s; the same instant gives the same picture.
    const auto later = WorldBackdrop::bubbles(QSizeF(900, 230), 14.0);
    // Bubble 3 at 14 s is where it was at 0, one full circuit later.
    EXPECT_NEAR(later[3].centre.x(), WorldBackdrop::bubbles(QSizeF(900, 230), 0.0)[3].centre.x(), 1e-9);

    WorldBackdrop backdrop(World::of(Module::Media), 28);
    backdrop.resize(900, 230);
    showOffscreen(backdrop);
    for (int i = 0; i < 100; ++i)
        emit AmbientClock::instance().tick(i * 0.034);
    // Without the ambient override, clock ticks draw no frames.
    EXPECT_EQ(backdrop.frames(), 0);
    // Gradients and bubbles are drawn at rest.
    const QImage still = grab(backdrop);
    // At rest the centre pixel is still painted, so a still backdrop is not blank.
    EXPECT_NE(still.pixelColor(450, 115).alpha(), 0);

    MotionGate::instance().setAmbientOverride(true);
    // Thirty ticks 0.034 s apart span about one second (1.02 s).
    for (int i = 1; i <= 30; ++i) // one second of ticks
        emit AmbientClock::instance().tick(100 + i * 0.034);
    // On the clock's slow steps: a frame on each, none between.
    EXPECT_GE(backdrop.frames(), int(AmbientClock::kSlowRate) - 1);
    EXPECT_LE(backdrop.frames(), int(AmbientClock::kSlowRate) + 1);
    // Cleared so that ambient motion does not carry into later tests.
    MotionGate::instance().setAmbientOverride(false);
}

// Coarse probes of a 100 × 100 ring, line 10, red to blue over a grey track.
class RingProbe : public ComponentsTest {
protected:
    // Each call builds a new ring, so no eased state carries over from one fraction to the next.
    QImage ringAt(double fraction)
    {
        ProgressRing ring(fraction, 10, {QColor(255, 0, 0), QColor(0, 0, 255)}, QColor(128, 128, 128));
        ring.resize(100, 100);
        return grab(ring);
    }
    static bool isTrack(const QColor& c)
    {
        // Within 12 of mid-grey on every channel counts as the track.
        return std::abs(c.red() - 128) < 12 && std::abs(c.green() - 128) < 12 && std::abs(c.blue() - 128) < 12;
    }
    // Anything nearly opaque that is not grey counts as arc, whether red, blue or a blend.
    static bool isArc(const QColor& c) { return !isTrack(c) && c.alpha() > 200; }
};

TEST_F(RingProbe, arcStartsAtTwelveAndRunsClockwise)
{
    // Each probe sits 5 pixels in from an edge, inside the 10-pixel line.
    const QPoint twelve(50, 5);
    const QPoint three(95, 50);
    const QPoint six(50, 95);
    const QPoint nine(5, 50);
    const QImage quarter = ringAt(0.25);
    EXPECT_TRUE(isArc(quarter.pixelColor(three))) << quarter.pixelColor(three).name().toStdString();
    EXPECT_TRUE(isTrack(quarter.pixelColor(nine)));
    EXPECT_TRUE(isTrack(quarter.pixelColor(six)));
    // (82,18) lies on the line at 45°: the centre is 50,50, the radius about 45, and 50 +
    // 45·cos45° ≈ 82.
    EXPECT_TRUE(isArc(quarter.pixelColor(QPoint(82, 18)))); // half-way to three o'clock

    const QImage full = ringAt(1.0);
    const QColor atThree = full.pixelColor(three);
    const QColor atNine = full.pixelColor(nine);
    // At a full circle the gradient runs red to blue clockwise, so red leads at three and blue
    // leads at nine.
    EXPECT_GT(atThree.red(), atThree.blue());
    EXPECT_GT(atNine.blue(), atNine.red());

    // Zero, negative, NaN and minus infinity all leave only a red start at twelve, in line with
    // clamped giving its 0.001 floor for NaN and minus infinity.
    for (const double dot : {0.0, -1.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        const QImage image = ringAt(dot);
        const QColor top = image.pixelColor(twelve);
        EXPECT_GT(top.red(), 200) << dot;
        EXPECT_LT(top.blue(), 60) << dot;
        EXPECT_TRUE(isTrack(image.pixelColor(three))) << dot;
        EXPECT_TRUE(isTrack(image.pixelColor(nine))) << dot;
    }
    // Values above one, and infinity, close the ring.
    for (const double closed : {2.0, std::numeric_limits<double>::infinity()}) {
        const QImage image = ringAt(closed);
        EXPECT_TRUE(isArc(image.pixelColor(nine))) << closed;
        EXPECT_TRUE(isArc(image.pixelColor(six))) << closed;
    }
    EXPECT_EQ(ProgressRing::clamped(std::nan("")), 0.001);
    EXPECT_EQ(ProgressRing::clamped(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ(ProgressRing::clamped(-std::numeric_limits<double>::infinity()), 0.001);
}

TEST_F(ComponentsTest, ringDrawsOverMotionDrawEvenUnderReduceMotion)
{
    // Turns the instant switch off so the ring really eases.
    setInstant(false);
    MotionClock::setFakeNow(5000);
    MotionGate::instance().setReduceMotionOverride(true);
    ProgressRing ring(0.2, 8, {Brand::blue()}, Qt::gray);
    ring.setFraction(0.8);
    MotionClock::setFakeNow(5400);
    // 400 ms in, the shown fraction lies strictly between start and target, so reduce motion did
    // not cut the draw.
    EXPECT_GT(ring.shownFraction(), 0.2);
    EXPECT_LT(ring.shownFraction(), 0.8);
    ring.setFraction(0.5, Anim::Instant);
    EXPECT_EQ(ring.shownFraction(), 0.5);
}

TEST_F(ComponentsTest, aRingEasesOnlyAChangeItsArcShows)
{
    setInstant(false);
    MotionClock::setFakeNow(5000);
    ProgressRing ring(0.5, 7, {Brand::blue()}, Qt::gray);
    ring.resize(46, 46); // an arc of about 122 pixels at ratio 1
    struct Case {
        double to;
        bool eases;
    };
    // The whole circle is about 122 px, so 0.004 moves the arc end about half a pixel and 0.003
    // about 0.4 px, and both land at once; 0.02 (about 2.4 px) and 0.2 (about 24 px) ease.
    for (const Case c : {Case{0.504, false}, Case{0.497, false}, Case{0.52, true}, Case{0.3, true}}) {
        // Lands wherever the previous case stopped, so each case starts from rest.
        ring.setFraction(ring.shownFraction(), Anim::Instant);
        const double from = ring.shownFraction();
        ring.setFraction(c.to);
        MotionClock::setFakeNow(5100);
        if (c.eases) {
            EXPECT_NE(ring.shownFraction(), c.to) << c.to;
            EXPECT_NE(ring.shownFraction(), from) << c.to;
        } else {
            EXPECT_EQ(ring.shownFraction(), c.to) << c.to;
        }
        // fraction() is always the target, whether the change eases or not.
        EXPECT_EQ(ring.fraction(), c.to) << c.to;
        // The clock goes back to 5000 before the next case's setFraction.
        MotionClock::setFakeNow(5000);
    }
}

TEST_F(ComponentsTest, aRingOnAGroundKeepsWhatStandsStillUntilItsColoursChange)
{
    QColor surface(250, 250, 250);
    QString middle = QStringLiteral("42");
    int middles = 0;
    ProgressRing ring(0.25, 10, {QColor(255, 0, 0)}, QColor(0, 0, 255, 120));
    // The colour, middle text and middle painter capture by reference, so the test can change what
    // the ring reads later.
    ring.setGround({[&surface] { return surface; }, [&middle] { return middle; },
                    [&middles](QPainter& p, const QRectF& rect) {
                        ++middles;
                        p.fillRect(QRectF(rect.center() - QPointF(4, 4), QSizeF(8, 8)), Qt::black);
                    }});
    ring.resize(100, 100);
    EXPECT_TRUE(ring.testAttribute(Qt::WA_OpaquePaintEvent)) << "nothing under it repaints while it turns";
    const auto grabbed = [&ring] {
        QImage image(ring.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green); // what a ring without a ground would let through
        ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };

    QImage image = grabbed();
    // The first render paints the ground and the middle into the kept picture.
    EXPECT_TRUE(ring.backdropRepainted());
    EXPECT_EQ(image.pixelColor(1, 1), surface) << "the ground fills the corners";
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black)) << "the middle";
    EXPECT_GT(image.pixelColor(95, 50).red(), 200) << "the arc at three o'clock";
    EXPECT_LT(image.pixelColor(5, 50).red(), 200) << "the track at nine";

    // The arc moves on the picture kept.
    ring.setFraction(0.75, Anim::Instant);
    image = grabbed();
    // A new fraction alone reuses the kept ground, and the middle painter is not called again.
    EXPECT_FALSE(ring.backdropRepainted());
    EXPECT_EQ(middles, 1);
    EXPECT_GT(image.pixelColor(5, 50).red(), 200) << "the arc reaches nine";

    // A new appearance, a new middle or new colours paint it afresh.
    surface = QColor(20, 24, 46);
    // The surface colour is read at render time; a new one is noticed and repaints the ground.
    image = grabbed();
    EXPECT_TRUE(ring.backdropRepainted());
    EXPECT_EQ(image.pixelColor(1, 1), surface);
    middle = QStringLiteral("43");
    Q_UNUSED(grabbed());
    EXPECT_TRUE(ring.backdropRepainted());
    ring.setColors({QColor(255, 0, 0)}, QColor(0, 255, 0, 120));
    Q_UNUSED(grabbed());
    EXPECT_TRUE(ring.backdropRepainted());
    // One middle paint each for the first render, the new surface, the new middle text and the new
    // colours.
    EXPECT_EQ(middles, 4);
}

TEST(GlossyIconMetrics, scaleWithTheSizeAndKeepARimOfAtLeastOne)
{
    struct Case {
        double size;
        GlossyIcon::Metrics metrics;
    };
    // At 40 the corner is 0.28×40 = 11.2, the rim 0.035×40 = 1.4 and the glyph 0.46×40 = 18.4; at
    // 20 and 28 the rim would be 0.7 and 0.98, so it holds at 1.0.
    const Case cases[] = {{40, {11.2, 1.4, 18.4}}, {20, {5.6, 1.0, 9.2}}, {28, {7.84, 1.0, 12.88}}};
    for (const Case& c : cases) {
        const GlossyIcon::Metrics m = GlossyIcon::metricsFor(c.size);
        EXPECT_NEAR(m.corner, c.metrics.corner, 1e-9) << c.size;
        EXPECT_NEAR(m.rim, c.metrics.rim, 1e-9) << c.size;
        EXPECT_NEAR(m.glyph, c.metrics.glyph, 1e-9) << c.size;
    }
    const ShadowCaster::Cast cast = ModuleIcon::castFor(Module::Media, QRectF(0, 0, 40, 40));
    // For a 40-pixel icon the shadow radius is 6.4 (0.16×40), the offset 3.2 downwards (0.08×40),
    // and the alpha about 0.35.
    EXPECT_NEAR(cast.radius, 6.4, 1e-9);
    EXPECT_NEAR(cast.offset.y(), 3.2, 1e-9);
    EXPECT_NEAR(cast.color.alphaF(), 0.35, 0.01);
}

TEST_F(ComponentsTest, moduleIconFallsBackToItsWorldsTile)
{
    ModuleIcon icon(Module::Security, 40);
    const QImage image = grab(icon);
    const QColor middle = image.pixelColor(4, 20);
    EXPECT_GT(middle.alpha(), 200);
    EXPECT_EQ(icon.focusPolicy(), Qt::NoFocus);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&icon);
    ASSERT_NE(face, nullptr);
    // The icon is decoration only: it takes no focus and is invisible to accessibility.
    EXPECT_TRUE(face->state().invisible);
}

TEST_F(ComponentsTest, chipAndPillTextsInBothLanguages)
{
    struct Case {
        Safety safety;
        const char* en;
        const char* es;
        QColor color;
    };
    const Case cases[] = {{Safety::Safe, "Safe", "Seguro", Theme::accent(Accent::Success)},
                          {Safety::Review, "Review", "Revisar", Theme::accent(Accent::Warning)},
                          {Safety::Never, "Keep", "No tocar", Theme::accent(Accent::Danger)}};
    for (const Case& c : cases) {
        setSpanish(false);
        EXPECT_EQ(SafetyChip::label(c.safety), QString::fromUtf8(c.en));
        setSpanish(true);
        EXPECT_EQ(SafetyChip::label(c.safety), QString::fromUtf8(c.es));
        EXPECT_EQ(SafetyChip::styleFor(c.safety).text, c.color);
        // The fill is drawn at about 14% alpha for every safety level.
        EXPECT_NEAR(SafetyChip::styleFor(c.safety).fill.alphaF(), 0.14, 0.01);
    }
    setSpanish(false);
    EXPECT_EQ(RiskPill::label(true), QStringLiteral("Safe"));
    EXPECT_EQ(RiskPill::label(false), QStringLiteral("Review"));
    setSpanish(true);
    EXPECT_EQ(RiskPill::label(true), QStringLiteral("Seguro"));
    EXPECT_EQ(RiskPill::label(false), QStringLiteral("Revisar"));

    // A chip picks its words when it is drawn.
    setSpanish(false);
    // A chip picks its words when it is drawn, so accessibleName follows the language of the last
    // paint.
    SafetyChip chip(Safety::Never);
    chip.resize(chip.sizeHint());
    (void)grab(chip);
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Keep"));
    setSpanish(true);
    (void)grab(chip);
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("No tocar"));

    // Uppercasing follows full Unicode rules: ß becomes SS and ǆ becomes Ǆ.
    EXPECT_EQ(SectionTitle::shown(QStringLiteral("straße ǆ")), QStringLiteral("STRASSE Ǆ"));
    // A world pill keeps markup and & exactly as given.
    EXPECT_EQ(WorldPill(QStringLiteral("<b>12</b> & more")).text(), QStringLiteral("<b>12</b> & more"));
}

} // namespace
