// The home screen's waits and actions over a model whose scans the test
// holds and counts, and the reveal following a total that changes.
#include "design/components/buttons.h"
#include "design/components/fade_ghost.h"
#include "design/components/folder_access_card.h"
#include "design/components/home_pieces.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "fixture_world.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "model/clutter_scan.h"
#include "platform/defaults.h"
#include "screens/home/one_tap_view.h"
#include "support/fake_drive.h"
#include "support/waits.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Runs every test on a fake motion clock that starts at m_start with all motion on, and builds
// models whose cloud scan blocks until the test sets m_release.
class HomeActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reduce-motion, ambient and instant are all forced off, so reveals and fades play out
        // step by step on the fake clock.
        MotionGate::instance().setReduceMotionOverride(false);
        MotionGate::instance().setAmbientOverride(false);
        MotionGate::instance().setInstantOverride(false);
        MotionClock::setFakeNow(m_start);
    }
    void TearDown() override
    {
        // Restores the real clock, the reduce-motion and ambient overrides and the standard
        // Defaults after each test.
        MotionClock::setFakeNow(std::nullopt);
        MotionGate::instance().setReduceMotionOverride(std::nullopt);
        MotionGate::instance().setAmbientOverride(std::nullopt);
        Defaults::setStandard(nullptr);
    }
    // Moves the fake clock to m_start + ms, ticks the animation driver once so animations see that
    // time, then runs pending deferred deletes so finished pieces such as fade ghosts are gone
    // before the checks.
    void advanceTo(qint64 ms)
    {
        MotionClock::setFakeNow(m_start + ms);
        AnimationDriver::instance().tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void show(QWidget& widget)
    {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.resize(900, 1400);
        widget.show();
    }

    // A model whose scans find nothing but one blocked folder, the cloud
    // scan waiting for `m_release`, and every clutter scan counted.
    std::unique_ptr<AppModel> heldModel()
    {
        // The defaults live in an ini file in the temporary dir and are also installed as the
        // standard ones.
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        Defaults::setStandard(defaults);
        AppModel::Environment env;
        env.defaults = defaults;
        env.quarantineRoot = m_dir.filePath(QStringLiteral("Cuarentena"));
        env.allowedRoots = {m_dir.path()};
        env.scanJunk = [](const QList<Place>&, const JunkScanner::Progress&, const std::stop_token&) {
            return QList<Finding>{};
        };
        // Counts every clutter scan and reports Documents as a blocked folder, which puts the
        // folder notice on the dashboard.
        env.scanClutter = [this](const QStringList&, const QDateTime&, const std::stop_token&) {
            ++m_clutterScans;
            ClutterScan scan;
            scan.blocked = {m_dir.filePath(QStringLiteral("Documents"))};
            return scan;
        };
        env.listApps = [](const std::stop_token&) { return QList<InstalledApp>{}; };
        // Polls every 5 ms until m_release is set or a stop is asked for; the counters and flag
        // are atomic because the tests wait and set them from another thread.
        env.scanCloud = [this](const std::stop_token& stop) {
            ++m_cloudScans;
            while (!m_release && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return QList<CloudFile>{};
        };
        auto model = std::make_unique<AppModel>(std::move(env));
        // Waits for the model's startup purge check, so no test starts before it.
        EXPECT_TRUE(Waits::until([&] { return model->lastPurgeCheck().has_value(); }));
        return model;
    }

    qint64 m_start = 1'000'000;
    QTemporaryDir m_dir;
    std::atomic<bool> m_release{false};
    std::atomic<int> m_clutterScans{0};
    std::atomic<int> m_cloudScans{0};
};

TEST_F(HomeActions, theButtonStaysDisabledUntilTheCloudScanEnds)
{
    // With a fake cloud drive present, scanning all includes the cloud scan that waits for
    // m_release.
    const FakeCloudDrive drive;
    auto model = heldModel();
    OneTapView view(*model);
    show(view);
    QTest::mouseClick(view.button(), Qt::LeftButton);
    ASSERT_TRUE(Waits::until(
        [&] { return model->scannedOnce() && !model->scanning() && !model->clutterScanning() && !model->appsLoading(); },
        20000));
    // A short wait lets the view react to the three scans that have ended before the checks.
    QTest::qWait(30);
    // Three of the four are done; the cloud scan still runs.
    EXPECT_TRUE(view.running());
    EXPECT_TRUE(view.busy());
    EXPECT_FALSE(view.button()->isEnabled());
    EXPECT_EQ(view.column(), 0);
    EXPECT_FALSE(view.revealPlaying());
    EXPECT_EQ(view.dashboard(), nullptr);
    // Only once the cloud scan is released does the view stop being busy, enable its button and
    // start the reveal with a dashboard.
    m_release = true;
    ASSERT_TRUE(Waits::until([&] { return !view.busy(); }, 20000));
    EXPECT_TRUE(view.button()->isEnabled());
    EXPECT_TRUE(view.revealPlaying());
    EXPECT_NE(view.dashboard(), nullptr);
}

TEST_F(HomeActions, withoutACloudDriveScanningAllNeverLooksForOne)
{
    auto model = heldModel();
    OneTapView view(*model);
    show(view);
    QTest::mouseClick(view.button(), Qt::LeftButton);
    // The cloud scan would wait for m_release forever: it must not be asked.
    ASSERT_TRUE(Waits::until([&] { return model->scannedOnce() && !view.busy(); }, 20000));
    EXPECT_TRUE(view.button()->isEnabled());
    // No fake drive, so the cloud scan never starts and cloudDone stays false.
    EXPECT_EQ(m_cloudScans, 0);
    EXPECT_FALSE(model->cloudDone());
}

TEST_F(HomeActions, theFolderNoticeSearchesAgainWithTheClutterScan)
{
    // Released up front, so scanAll ends without waiting on the cloud scan.
    m_release = true;
    auto model = heldModel();
    OneTapView view(*model);
    show(view);
    view.scanAll();
    ASSERT_TRUE(Waits::until([&] { return !view.busy(); }, 20000));
    // 5 s on the fake clock lets the reveal play through so the dashboard is built.
    advanceTo(5000);
    ASSERT_NE(view.dashboard(), nullptr);
    auto* notice = view.dashboard()->findChild<FolderAccessCard*>(QStringLiteral("folder-access"));
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(m_clutterScans, 1);
    // Search again starts a second clutter scan at once.
    QTest::mouseClick(notice->searchAgainButton(), Qt::LeftButton);
    EXPECT_TRUE(model->clutterScanning());
    ASSERT_TRUE(Waits::until([&] { return !model->clutterScanning(); }, 20000));
    EXPECT_EQ(m_clutterScans, 2);
}

TEST_F(HomeActions, theHeroColumnCrossFadesWhenBusyChanges)
{
    m_release = true;
    auto model = heldModel();
    OneTapView view(*model);
    show(view);
    // Column 2 is the intro before any scan; scanAll moves to column 0 and leaves one FadeGhost,
    // which has gone 2 s later on the fake clock.
    ASSERT_EQ(view.column(), 2);
    EXPECT_TRUE(view.findChildren<FadeGhost*>().isEmpty());
    view.scanAll();
    EXPECT_EQ(view.column(), 0);
    // The intro leaves as a fading picture over the checklist.
    EXPECT_EQ(view.findChildren<FadeGhost*>().size(), 1);
    advanceTo(2000);
    EXPECT_TRUE(view.findChildren<FadeGhost*>().isEmpty());
}

TEST_F(HomeActions, theCountUpFollowsATotalChangedMidReveal)
{
    FixtureWorld world;
    OneTapView view(world.model());
    show(view);
    view.scanAll();
    ASSERT_TRUE(Waits::until([&] { return !view.busy(); }, 60000));
    // 600 ms in, the reveal is counting the figure up, and the ticker already shows the found
    // total.
    advanceTo(600);
    ASSERT_EQ(view.state().reveal, Reveal::Number);
    const qint64 before = view.sums().found();
    ASSERT_EQ(view.ticker()->value(), double(before));

    // Some findings go to the quarantine while the figure counts.
    PathSet all;
    for (const Finding& finding : world.model().findings())
        all.insert(finding.path);
    // Selecting every finding and confirming the pending move lowers the found total while the
    // figure is still counting.
    world.model().setSelected(all);
    const QFuture<void> asked = world.model().cleanSelected();
    ASSERT_TRUE(Waits::until([&] { return asked.isFinished(); }, 20000));
    ASSERT_TRUE(world.model().pendingMove().has_value());
    world.model().pendingMove()->confirm();
    ASSERT_TRUE(Waits::until([&] { return view.sums().found() < before; }, 20000));
    EXPECT_FALSE(view.busy());
    EXPECT_EQ(view.state().reveal, Reveal::Number); // the reveal goes on
    // Both the shown bytes and the ticker move to the new total; the old count does not run on to
    // the old figure.
    EXPECT_EQ(view.state().shownBytes, double(view.sums().found()));
    EXPECT_EQ(view.ticker()->value(), double(view.sums().found()));
}

// What a screen reader hears on the home after a scan of a machine with a
// cloud drive names no other desktop system's facilities.
TEST_F(HomeActions, theDashboardHeardNamesNoOtherSystemsFacility)
{
    FixtureWorld world;
    OneTapView view(world.model());
    show(view);
    view.scanAll();
    ASSERT_TRUE(Waits::until([&] { return !view.busy(); }, 60000));
    advanceTo(5000);
    ASSERT_NE(view.dashboard(), nullptr);
    QStringList heard;
    // A breadth-first walk of the accessibility tree from the view that skips invisible nodes with
    // everything under them and keeps each node's name, description and value; the 20000 cap
    // bounds the loop.
    QList<QAccessibleInterface*> next{QAccessible::queryAccessibleInterface(&view)};
    while (!next.isEmpty() && heard.size() < 20000) {
        QAccessibleInterface* at = next.takeFirst();
        if (at->state().invisible)
            continue;
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            heard.append(at->text(kind));
        for (int i = 0; i < at->childCount(); ++i) {
            if (QAccessibleInterface* child = at->child(i))
                next.append(child);
        }
    }
    ASSERT_GT(heard.size(), 30);
    // Names of other desktop systems' facilities; \b keeps "Mac" from matching inside longer
    // words.
    static const QRegularExpression foreign(QStringLiteral(
        "iCloud|macOS|\\bMac\\b|Finder|App Store|Gatekeeper|FileVault|XProtect|System Settings|Spotlight|Time Machine"));
    for (const QString& text : std::as_const(heard))
        EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
}

TEST_F(HomeActions, theFigureAndItsSentenceComeInWithTheirEntrances)
{
    FixtureWorld world;
    OneTapView view(world.model());
    show(view);
    view.scanAll();
    ASSERT_TRUE(Waits::until([&] { return !view.busy(); }, 60000));
    // Before the reveal starts, the ticker's entrance stands at 1.
    EXPECT_EQ(view.ticker()->entrance(), 1.0);
    // The figure grows in and fades in as it starts to count.
    advanceTo(480);
    ASSERT_EQ(view.state().reveal, Reveal::Number);
    // At 560 ms the figure is partway into its entrance while the sentence slot has not finished.
    advanceTo(560);
    EXPECT_TRUE(view.ticker()->isVisible());
    EXPECT_GT(view.ticker()->entrance(), 0.0);
    EXPECT_LT(view.ticker()->entrance(), 1.0);
    EXPECT_LT(view.detailSlot()->progress(), 1.0); // the sentence waits its turn
    // The sentence fades in as it settles into place.
    advanceTo(1180);
    ASSERT_EQ(view.state().reveal, Reveal::Detail);
    // At 1260 ms the figure's entrance is done and the sentence is partway in; by 2400 ms it is
    // fully in and visible.
    advanceTo(1260);
    EXPECT_EQ(view.ticker()->entrance(), 1.0);
    EXPECT_GT(view.detailSlot()->progress(), 0.0);
    EXPECT_LT(view.detailSlot()->progress(), 1.0);
    advanceTo(2400);
    EXPECT_EQ(view.detailSlot()->progress(), 1.0);
    EXPECT_TRUE(view.detailSlot()->child()->isVisible());
}

TEST_F(HomeActions, aScreenClosedMidScanLeavesTheScanToFinishAlone)
{
    auto model = heldModel();
    auto* view = new OneTapView(*model);
    show(*view);
    view->scanAll();
    delete view; // a module change while the cloud scan runs
    m_release = true;
    // The scans end with no view left to tell.
    ASSERT_TRUE(Waits::until([&] { return !model->scanning() && !model->clutterScanning(); }, 20000));
    QTest::qWait(100); // the four scans' end reaches no screen
    SUCCEED();
}

} // namespace
