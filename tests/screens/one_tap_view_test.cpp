/*
 * Exercises the one-tap home screen: the scan button, the timed reveal that follows a scan, the
 * panels' taps, step rows, entrance slots, the robot scene, the trust card's ink and which widgets
 * a count-up frame repaints. Each test builds a FixtureWorld, puts a view over its model and shows
 * it offscreen, then drives it. The HomeScreen fixture freezes the motion clock at m_now and pins
 * the motion gate's overrides, so a reveal moves only when a test calls advanceTo. The fake clock
 * stands still while a scan runs in real time, so a reveal starts at whatever fake time the clock
 * holds when its scan ends.
 */
#include "design/components/home_pieces.h"
#include "design/components/robot_scene.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "fixture_world.h"
#include "model/app_model.h"
#include "platform/volume.h"
#include "screens/home/home_panels.h"
#include "screens/home/one_tap_view.h"
#include "support/waits.h"

#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Gives every test a frozen motion clock and fixed motion settings, and resets them afterwards so
// one test's clock does not leak into the next.
class HomeScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reduce-motion, ambient and instant are all forced off, so animations take their timed
        // path whatever the machine's own settings say.
        MotionGate::instance().setReduceMotionOverride(false);
        MotionGate::instance().setAmbientOverride(false);
        MotionGate::instance().setInstantOverride(false);
        // Every time a test names is an offset from this fixed instant.
        MotionClock::setFakeNow(m_now);
    }
    void TearDown() override
    {
        MotionClock::setFakeNow(std::nullopt);
        MotionGate::instance().setReduceMotionOverride(std::nullopt);
        MotionGate::instance().setAmbientOverride(std::nullopt);
    }
    // The offset counts from m_now, not from the previous call. advanceTo(470) followed by
    // advanceTo(1350) leaves the clock at 1'001'350, not 1'001'820. The single driver tick makes
    // running animations and cues sample the new time.
    void advanceTo(qint64 ms)
    {
        MotionClock::setFakeNow(m_now + ms);
        AnimationDriver::instance().tick();
    }
    // Waits in real time, up to 60000 ms, for the scan to finish. It returns false on timeout,
    // which is why callers ASSERT on it.
    static bool settle(OneTapView& view)
    {
        return Waits::until([&] { return !view.busy(); }, 60000);
    }
    // The widget lays out and paints at a fixed 900 by 1400 without a window appearing on screen.
    static void show(QWidget& widget)
    {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.resize(900, 1400);
        widget.show();
    }
    qint64 m_now = 1'000'000;
};

TEST_F(HomeScreen, theButtonScansAllThenTheRevealPlaysOnItsOwn)
{
    FixtureWorld world;
    OneTapView view(world.model());
    show(view);
    // A fresh view starts on the intro column. The click moves it to column 0 and disables the
    // button until the scan ends.
    EXPECT_EQ(view.column(), 2); // the intro
    QTest::mouseClick(view.button(), Qt::LeftButton);
    EXPECT_TRUE(view.running());
    EXPECT_FALSE(view.button()->isEnabled());
    EXPECT_EQ(view.column(), 0);
    ASSERT_TRUE(settle(view));
    ASSERT_TRUE(world.model().scannedOnce());
    EXPECT_TRUE(view.button()->isEnabled());
    EXPECT_TRUE(view.revealPlaying());
    EXPECT_TRUE(view.state().justFinished);
    EXPECT_EQ(view.state().reveal, Reveal::None);
    // The dashboard already exists before the reveal reaches it, so later stages only change what
    // it shows.
    ASSERT_NE(view.dashboard(), nullptr); // present, still hidden, from the start
    // At offset 470 the number stage has begun and the view has switched to column 1. The cards
    // follow by 1350, and justFinished clears at 3950.
    advanceTo(470);
    EXPECT_EQ(view.state().reveal, Reveal::Number);
    EXPECT_EQ(view.state().shownBytes, double(view.sums().found()));
    EXPECT_EQ(view.column(), 1);
    advanceTo(1350);
    EXPECT_EQ(view.state().reveal, Reveal::Cards);
    advanceTo(3950);
    EXPECT_FALSE(view.state().justFinished);
    EXPECT_FALSE(view.revealPlaying());
}

TEST_F(HomeScreen, aNewScanStopsTheRevealStillPlaying)
{
    FixtureWorld world;
    OneTapView view(world.model());
    show(view);
    view.scanAll();
    ASSERT_TRUE(settle(view));
    advanceTo(600);
    ASSERT_EQ(view.state().reveal, Reveal::Number);
    // A second scan while the first reveal is at its number stage drops that reveal at once and
    // puts the stage back to None.
    view.scanAll();
    EXPECT_TRUE(view.busy());
    EXPECT_FALSE(view.revealPlaying());
    EXPECT_EQ(view.state().reveal, Reveal::None);
    // At 1400 the first reveal's cards would have appeared had it survived, so reveal still being
    // None proves its cues were cancelled.
    advanceTo(1400); // the old reveal would have shown the cards here
    EXPECT_EQ(view.state().reveal, Reveal::None);
    ASSERT_TRUE(settle(view));
    // The second reveal starts from the top at 1400.
    EXPECT_EQ(view.state().reveal, Reveal::None);
    // 1349 ms in, the second reveal is still one millisecond short of the 1350 boundary where the
    // cards appear in the first test.
    advanceTo(1400 + 1349);
    EXPECT_EQ(view.state().reveal, Reveal::Detail);
    // The second reveal started at 1400, so it ends at 1400 + 3950 = 5350. The first reveal's end,
    // at 3950, has long passed without clearing justFinished.
    advanceTo(1400 + 3949);
    EXPECT_TRUE(view.state().justFinished); // the first reveal's end does not cut it short
    advanceTo(1400 + 3950);
    EXPECT_FALSE(view.state().justFinished);
}

TEST_F(HomeScreen, aScreenClosedMidRevealLeavesNothingRunning)
{
    FixtureWorld world;
    // The view is made on the heap so the test can destroy it in the middle of its reveal.
    auto* view = new OneTapView(world.model());
    show(*view);
    view->scanAll();
    ASSERT_TRUE(settle(*view));
    advanceTo(300);
    ASSERT_TRUE(view->revealPlaying());
    delete view;
    // Moving the clock past every cue ticks the driver over whatever the deleted view had
    // scheduled. The test passes as long as nothing crashes.
    advanceTo(5000); // would run the dead screen's cues
    SUCCEED();
}

TEST_F(HomeScreen, aScreenMadeAfterAScanShowsTheResultAtOnce)
{
    FixtureWorld world;
    // The model has a result before the view exists. The view then opens at the final stage: the
    // full figure shown, every slot at progress 1.0 and no reveal playing.
    world.scanAll();
    OneTapView view(world.model());
    show(view);
    EXPECT_EQ(view.state().reveal, Reveal::Cards);
    EXPECT_EQ(view.state().shownBytes, double(view.sums().found()));
    EXPECT_FALSE(view.revealPlaying());
    ASSERT_NE(view.dashboard(), nullptr);
    for (RevealSlot* slot : view.dashboard()->revealSlots())
        EXPECT_EQ(slot->progress(), 1.0);
    EXPECT_EQ(view.button()->label(), "Scan again");
}

// The disk card shows the model's one reading of the volume, the one the
// sidebar shows too, and follows a new one.
TEST_F(HomeScreen, theDiskFiguresAreTheModelsReading)
{
    FixtureWorld world;
    world.scanAll();
    OneTapView view(world.model());
    show(view);
    EXPECT_EQ(view.facts().free, FixtureWorld::kVolumeFree);
    EXPECT_EQ(view.facts().total, FixtureWorld::kVolumeTotal);
    // For this scope, volume readings return the fixture's total with 12'000 free. Re-reading the
    // volume must reach the view without any call on the view itself.
    const Volume::ScopedSpace space([](const QString&) { return Volume::Space{FixtureWorld::kVolumeTotal, 12'000}; });
    world.model().readVolume();
    EXPECT_EQ(view.facts().free, 12'000);
}

TEST_F(HomeScreen, autoScanOnAppearScansOnceAndStaysSetWhileBusy)
{
    FixtureWorld world;
    // Auto-scan is asked for before the view exists. Showing the view starts the scan and clears
    // the flag.
    world.model().setAutoScan(true);
    OneTapView view(world.model());
    show(view);
    EXPECT_FALSE(world.model().autoScan());
    EXPECT_TRUE(view.running());
    // A second request made while the scan is busy is not consumed by it. The flag stays set for a
    // later appearance.
    world.model().setAutoScan(true); // asked while busy: kept for later
    EXPECT_TRUE(world.model().autoScan());
    ASSERT_TRUE(settle(view));
}

TEST_F(HomeScreen, everyTapOnlyChangesTheModule)
{
    FixtureWorld world;
    world.scanAll();
    OneTapView view(world.model());
    show(view);
    // Each entry pairs a child's objectName with the module its tap must open.
    const std::pair<const char*, Module> taps[] = {
        {"recoverable", Module::Cleanup}, {"review", Module::Cleanup}, {"trust", Module::Quarantine},
        {"latest", Module::Activity},
    };
    for (const auto& [name, target] : taps) {
        // Each tap starts from the one-tap module, so the module after the click is the tap's own
        // doing.
        world.model().setModule(Module::OneTap);
        auto* widget = view.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        // Clicking at the widget's centre keeps the press inside any smaller clickable area it
        // holds.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        EXPECT_EQ(world.model().module(), target) << name;
        // A tap only navigates. It must not pick any items in either selection.
        EXPECT_TRUE(world.model().selected().isEmpty());
        EXPECT_TRUE(world.model().clutterSelected().isEmpty());
    }
    // Every recommendation tile leads away from the one-tap module, whichever module it opens.
    for (auto* tile : view.findChildren<RecommendTile*>()) {
        world.model().setModule(Module::OneTap);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 2, tile->height() / 2));
        EXPECT_NE(world.model().module(), Module::OneTap) << tile->objectName().toStdString();
        EXPECT_TRUE(world.model().selected().isEmpty());
    }
}

TEST_F(HomeScreen, stepRowBouncesOnEveryChangeOfDone)
{
    // A row made in the waiting state keeps its detail text but does not show it.
    StepRow row(QStringLiteral("Caches"), ScanStep::Waiting, QStringLiteral("12 %"));
    EXPECT_TRUE(row.shownDetail().isEmpty()); // waiting shows no detail
    // Waiting to running is not a change of done, so the count stays 0. Running to done makes it
    // 1, and done back to waiting makes it 2.
    row.set(ScanStep::Running, QStringLiteral("12 %"));
    EXPECT_EQ(row.bounces(), 0);
    row.set(ScanStep::Done, QStringLiteral("1 KB"));
    EXPECT_EQ(row.bounces(), 1);
    row.set(ScanStep::Waiting, QStringLiteral("1 KB"));
    EXPECT_EQ(row.bounces(), 2);
}

TEST_F(HomeScreen, anEnteringElementFadesInWithoutABoxAroundIt)
{
    // White words on a painted header, as the explanation sits on its world.
    struct Header : QWidget {
        // The header fills itself with an opaque blue, so any background the slot painted would
        // show up as a changed pixel.
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(20, 60, 160)); }
    } header;
    header.setAttribute(Qt::WA_DontShowOnScreen);
    header.resize(400, 120);
    auto* words = new QLabel(QStringLiteral("to review"));
    QPalette ink = words->palette();
    ink.setColor(QPalette::WindowText, Qt::white);
    words->setPalette(ink);
    // The slot wraps the white label and is parented to the header, so rendering the header also
    // renders the slot.
    auto* slot = new RevealSlot(words, 0, RevealSlot::Entrance{Reveal::Detail, 1.0, 0}, &header);
    slot->setGeometry(20, 20, 360, 80);
    // Stage None with Anim::Instant hides the slot at once, with no animation, so the next stage
    // change starts from nothing.
    slot->setStage(Reveal::None, Anim::Instant);
    header.show();
    QCoreApplication::processEvents();

    // 120 ms after switching to the detail stage, the entrance is between 5 % and 95 % done. The
    // picture is therefore taken mid-fade.
    slot->setStage(Reveal::Detail);
    advanceTo(120);
    ASSERT_GT(slot->progress(), 0.05);
    ASSERT_LT(slot->progress(), 0.95);
    // Both probed points lie inside the slot's rectangle (20..380 by 20..100) but away from the
    // text. They must keep the header's exact blue.
    QImage picture(header.size(), QImage::Format_ARGB32_Premultiplied);
    header.render(&picture);
    // Away from the words, the header shows through untouched.
    EXPECT_EQ(picture.pixelColor(370, 90), QColor(20, 60, 160));
    EXPECT_EQ(picture.pixelColor(300, 30), QColor(20, 60, 160));
}

TEST_F(HomeScreen, aStepTooNarrowForItsDetailBesideItGetsBothLinesInTheColumn)
{
    QWidget column;
    column.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&column);
    auto* wide = new StepRow(QStringLiteral("Photos and videos in your folders"), ScanStep::Running,
                             QStringLiteral("Comparing…"));
    auto* other = new StepRow(QStringLiteral("Your apps"), ScanStep::Running, QStringLiteral("Reading…"));
    // Both rows get the wide row's own title width, so their titles line up in one column and the
    // narrow row takes the same title space.
    wide->setTitleWidth(wide->titleWidth());
    other->setTitleWidth(wide->titleWidth());
    layout->addWidget(wide);
    layout->addWidget(other);
    layout->addStretch(1);
    // At 700 px the wide row still fits its detail beside the title. At 330 px, below the 400 px
    // threshold the test checks, it stacks.
    for (const int width : {700, 330}) {
        SCOPED_TRACE(width);
        column.resize(width, 400);
        column.show();
        QCoreApplication::processEvents();
        for (const StepRow* row : {wide, other})
            EXPECT_EQ(row->height(), row->heightForWidth(row->width()));
        EXPECT_EQ(wide->stackedAt(wide->width()), width < 400);
    }
    // Stacked, the row is taller than one line: the detail's line is inside it.
    EXPECT_GT(other->height(), other->sizeHint().height());
}

TEST_F(HomeScreen, robotSceneRestsWithoutAmbientAndItsArcRunsClockwiseFromTwelve)
{
    // The arguments are the mood, a flag and a pulse. The test drives setPulse later, so the last
    // argument is treated as the pulse.
    RobotScene scene(EyeMood::Scanning, true, 0);
    show(scene);
    // Ambient motion is off in this fixture, so an ambient tick must not make the scene paint a
    // frame.
    AmbientClock::instance().tick(1.0);
    EXPECT_EQ(scene.frames(), 0);

    // Only the arc differs between the two pictures.
    const auto picture = [](double arc) {
        QImage image(RobotScene::kSize, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The static paint function draws onto a black image of the scene's size. The two calls
        // differ only in the last argument, the arc.
        RobotScene::paint(p, QRectF(QPointF(0, 0), QSizeF(RobotScene::kSize)), 0, false, arc);
        return image;
    };
    const QImage with = picture(1.0);
    const QImage without = picture(0.0);
    const auto lift = [&](double degreesClockwise) {
        const double a = degreesClockwise * std::numbers::pi / 180;
        // The probe sits 123 px from (165, 150), measured clockwise from twelve o'clock. At 80°
        // that is about (286, 129) and at -80° about (44, 129).
        const QPoint at(int(std::lround(165 + 123 * std::sin(a))), int(std::lround(150 - 123 * std::cos(a))));
        return qGray(with.pixel(at)) - qGray(without.pixel(at));
    };
    // Drawing the arc lightens the point at 80° by more than 40 grey levels and leaves its mirror
    // at -80° unchanged. That pins which side the arc starts on.
    EXPECT_GT(lift(80), 40);
    EXPECT_EQ(lift(-80), 0);

    // Up or down, each change of the pulse fires the ring once.
    scene.setPulse(2);
    EXPECT_TRUE(scene.ring()->present());
    // By 5000 ms the ring's opacity has reached exactly 0, so its reappearance after setPulse(1)
    // comes from the new change alone.
    advanceTo(5000); // the ring has faded
    EXPECT_EQ(scene.ring()->frame().opacity, 0.0);
    scene.setPulse(1);
    EXPECT_TRUE(scene.ring()->present());
}

TEST_F(HomeScreen, theTrustCardsTextsWearTheCardsInkInBothLooks)
{
    for (const bool dark : {false, true}) {
        // Forcing the look happens before the card is built, so the card reads the forced theme
        // when it sets its colours.
        Theme::forceDark(dark);
        TrustCard card(1'000, [] {});
        show(card);
        const QList<QLabel*> labels = card.findChildren<QLabel*>();
        // The card must hold at least its title and body labels. The first found is compared with
        // Ink and the second with InkSoft.
        ASSERT_GE(labels.size(), 2);
        // Title and body: a button's text colour (black in both looks) would vanish on the dark card.
        for (QLabel* label : labels.mid(0, 2))
            EXPECT_EQ(label->palette().color(label->foregroundRole()),
                      label == labels.first() ? Theme::color(Adaptive::Ink) : Theme::color(Adaptive::InkSoft))
                << (dark ? "dark " : "light ") << label->text().toStdString();
    }
    // Putting the theme back to light keeps the forced dark look from leaking into later tests.
    Theme::forceDark(false);
}

// What a shown window repaints, in its coordinates, by whom.
class RepaintLog : public QObject {
public:
    // Logging covers exactly this object's lifetime: the filter is installed on the whole
    // application here and removed in the destructor.
    explicit RepaintLog(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~RepaintLog() override { qApp->removeEventFilter(this); }
    // The classes of the widgets whose repaints reached outside `allowed`.
    [[nodiscard]] std::string outside(const QRegion& allowed) const
    {
        // Lists each class name once, in the order first seen, and joins them with ", ". If every
        // logged region fits inside allowed, the result is the empty string.
        QStringList found;
        for (const auto& [who, region] : m_log) {
            if (!(region - allowed).isEmpty() && !found.contains(who))
                found << who;
        }
        return found.join(QStringLiteral(", ")).toStdString();
    }

protected:
    // Records every paint of a widget in the watched window, with its region moved into window
    // coordinates so regions from different widgets can be compared. Returning false lets each
    // paint go ahead.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window)
            m_log.append({QString::fromLatin1(widget->metaObject()->className()),
                          static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint()))});
        return false;
    }

private:
    QWidget* m_window;
    QList<std::pair<QString, QRegion>> m_log;
};

TEST_F(HomeScreen, theCountUpRepaintsOnlyTheFigureOnceTheStepsHaveFaded)
{
    // The view is shown for real, not offscreen, so each frame goes through the window's backing
    // store as the comment below says.
    FixtureWorld world;
    // A real window: a frame repaints through the window's backing store.
    OneTapView view(world.model());
    view.resize(1180, 780);
    view.show();
    view.scanAll();
    ASSERT_TRUE(settle(view));
    // One frame moves the clock, runs the driver, then flushes the pending update request so the
    // repaints actually happen before the next step.
    const auto frame = [&](qint64 ms) {
        advanceTo(ms);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(&view, QEvent::UpdateRequest);
    };
    qint64 ms = 0;
    // Frames run in driver-sized steps up to 800 ms, so the scan steps have faded out before
    // logging starts.
    for (; ms < 800; ms += AnimationDriver::kFrameMs)
        frame(ms);
    // Ten extra frames at the same time let any repaints still queued from the fade drain out of
    // the log's window.
    for (int i = 0; i < 10; ++i)
        frame(ms);
    // Only the ticker and the robot scene may repaint. The scene is allowed in because its pulse
    // ring can still be animating.
    const QRegion allowed = QRegion(QRect(view.ticker()->mapTo(&view, QPoint()), view.ticker()->size())) +
                            QRect(view.scene()->mapTo(&view, QPoint()), view.scene()->size()); // its pulse ring
    RepaintLog log(&view);
    // The logged frames span 800 to 1150 ms, all inside the number stage, where only the count-up
    // should move.
    for (; ms <= 1150; ms += AnimationDriver::kFrameMs)
        frame(ms);
    EXPECT_EQ(view.state().reveal, Reveal::Number);
    EXPECT_EQ(log.outside(allowed), "");
}

} // namespace
