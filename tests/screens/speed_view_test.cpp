/*
 * Tests the speed screen and its cards against a machine the fixture fakes: a kernel tree, a home
 * volume, a forced "live" ambience, and a model whose launch-item scan counts its calls. Each view
 * built by make() reads that tree through a process sampler whose clock the test may replace, and
 * schedules its sampling loop on fake timers. The sampling tests work the view through
 * show()/hide(), refresh(), timer advances and the live override, then poll samples() and
 * sampling() until a count has landed. The card tests build AppsCard and FindingsCard alone and
 * move the motion clock through step(). step() ticks every animation and flushes deferred deletes,
 * so widgets that have faded out are really gone.
 */
#include "shell/shell_fixture.h"

#include "design/components/buttons.h"
#include "design/components/fade_ghost.h"
#include "design/components/kit_helpers.h"
#include "design/motion/ambience.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "design/components/progress_ring.h"
#include "design/tokens/brand.h"
#include "platform/system_panes.h"
#include "platform/volume.h"
#include "platform/window_close.h"
#include "screens/common/launch_row.h"
#include "screens/speed/live_gauge.h"
#include "screens/speed/speed_cards.h"
#include "screens/common/fade_veil.h"
#include "design/components/scan_cards.h"
#include "screens/speed/speed_view.h"
#include "support/fake_timers.h"
#include "support/waits.h"

#include <QtGui/QAccessible>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <QtWidgets/QLabel>

#include <limits>

using namespace std::chrono_literals;

namespace {

// A machine of its own: a fake /proc and /sys (no app running), a home
// volume of 1000 bytes with 500 free, the launch items the model lists, and
// timers on a clock the test moves.
class SpeedViewTest : public ShellTest {
protected:
    // The base SetUp runs first. The meminfo here (1000 kB total, 250 kB available) is what the
    // first-sample test later reads back as a first-gauge value of 0.75, that is (1000 − 250) /
    // 1000.
    void SetUp() override
    {
        ShellTest::SetUp();
        // The stat file gives one cpu line and a boot time two days before m_now. An empty cgroup
        // directory stands for a machine with no app running.
        m_tree.file(QStringLiteral("proc/meminfo"), "MemTotal: 1000 kB\nMemAvailable: 250 kB\n")
            .file(QStringLiteral("proc/stat"),
                  "cpu  10 0 10 80 0 0 0 0 0 0\nbtime " + QByteArray::number(m_now.addDays(-2).toSecsSinceEpoch())
                      + "\n")
            .dir(QStringLiteral("sys/fs/cgroup"));
        // Every volume path reports 1000 bytes with 500 free until TearDown drops this override. A
        // test can shadow it with its own scoped space.
        m_space.emplace([](const QString&) { return Volume::Space{1000, 500}; });
        m_live.emplace(true);
        AppModel::Environment env;
        // Each scan bumps m_scans and returns whatever m_items holds at that moment, so a test can
        // change the items and rescan. The counter is atomic because the scan gets a stop_token
        // and may not run on the test's thread.
        env.listLaunchItems = [this](const std::stop_token&) {
            ++m_scans;
            return m_items;
        };
        m_model = makeModel(env);
    }
    void TearDown() override
    {
        // The model goes first, then the live override is cleared and the volume answer dropped.
        // This is the reverse of the order SetUp made them in.
        m_model.reset();
        Ambience::instance().setLiveOverride(std::nullopt);
        m_space.reset();
        ShellTest::TearDown();
    }

    // Only the constructor touches the ambience. Live has no destructor, so TearDown must clear
    // the override itself.
    struct Live {
        explicit Live(bool live) { Ambience::instance().setLiveOverride(live); }
    };

    // The default clock always returns 1, so the process sampler sees no time pass between reads.
    // The view gets the fake timers' scheduler, so its sampling loop advances only when
    // m_timers.advance() is called.
    SpeedView* make(ProcessSampler::Clock clock = [] { return 1ULL; })
    {
        const KernelMounts roots{m_tree.path(QStringLiteral("proc")), m_tree.path(QStringLiteral("sys"))};
        auto* view = new SpeedView(*m_model,
                                   SpeedView::Sources{roots, ProcessSampler::Sources{roots, 1000, 1, std::move(clock), {},
                                                                              [] { return AppIndex{}; }},
                                                      m_timers.scheduler()});
        // With WA_DontShowOnScreen, show() and hide() run the view's visibility logic without a
        // window appearing. The 916 × 780 size is the area beside a 264-point sidebar in a 1180 ×
        // 780 window.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(916, 780);
        // m_views owns each view, so every view a test makes lives until the fixture is destroyed.
        m_views.emplace_back(view);
        return view;
    }

    // Waits until the `count`th sample has landed with none being taken.
    static bool landed(SpeedView* view, int count)
    {
        // Both conditions are needed. A count alone could match while the next sample is already
        // in flight and about to change it.
        return Waits::until([&] { return view->samples() == count && !view->sampling(); });
    }

    // Once the launch items' scan has answered: `count` samples and none being taken.
    void expectSettledAfterTheScan(SpeedView* view, int count)
    {
        ASSERT_TRUE(Waits::until([&] { return m_model->launchScanned(); }));
        // The scan's result is queued. Processing events lets it reach the view before its state
        // is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->sampling());
        EXPECT_EQ(view->samples(), count);
    }

    // Moves the motion clock by `ms`, steps every animation once and lets
    // what finished go.
    void step(qint64 ms)
    {
        // m_clock keeps adding up across calls, so step(0) re-ticks at the same instant without
        // moving time.
        m_clock += ms;
        MotionClock::setFakeNow(m_clock);
        AnimationDriver::instance().tick();
        // Faded-out widgets delete themselves with deleteLater. Flushing DeferredDelete here is
        // what makes a QPointer to them turn null right after the step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename Card>
    static void showCard(Card& card, QSize size)
    {
        card.setAttribute(Qt::WA_DontShowOnScreen);
        card.resize(size);
        card.show();
    }

    std::unique_ptr<AppModel> m_model;
    FakeTimers m_timers;
    std::optional<Volume::ScopedSpace> m_space;
    std::optional<Live> m_live;
    std::atomic<int> m_scans{0};
    QList<LaunchItem> m_items;
    // Declared last, so it is destroyed before the timers and the other members the views were
    // handed.
    std::vector<std::unique_ptr<SpeedView>> m_views;
};

TEST_F(SpeedViewTest, SamplesOnShowAfterTheScanThenEveryTwoSecondsWhileLive)
{
    // Before show nothing is sampled, and the pill reads "Measuring…".
    SpeedView* view = make();
    EXPECT_FALSE(view->measured());
    EXPECT_EQ(view->pillText(), QStringLiteral("Measuring…"));
    EXPECT_EQ(view->samples(), 0);

    view->show();
    EXPECT_TRUE(view->sampling());
    // Showing takes one sample at once and a second after the launch-item scan answers, which
    // gives two samples from one scan.
    ASSERT_TRUE(landed(view, 2));
    EXPECT_TRUE(view->measured());
    EXPECT_EQ(m_scans.load(), 1);

    // The loop period is two seconds: at 1999 ms nothing has started, and the next millisecond
    // starts sample 3.
    m_timers.advance(1999ms);
    EXPECT_FALSE(view->sampling());
    EXPECT_EQ(view->samples(), 2);
    m_timers.advance(1ms);
    EXPECT_TRUE(view->sampling());
    ASSERT_TRUE(landed(view, 3));
    m_timers.advance(2s);
    ASSERT_TRUE(landed(view, 4));

    // Not live: the loop keeps time but samples nothing.
    Ambience::instance().setLiveOverride(false);
    m_timers.advance(6s);
    EXPECT_FALSE(view->sampling());
    EXPECT_EQ(view->samples(), 4);
    Ambience::instance().setLiveOverride(true);
    m_timers.advance(2s);
    ASSERT_TRUE(landed(view, 5));

    // Hidden: nothing at all, however long.
    view->hide();
    m_timers.advance(10s);
    EXPECT_FALSE(view->sampling());
    EXPECT_EQ(view->samples(), 5);

    // Shown again: a sample at once, the items read again, another after them.
    view->show();
    // Showing again takes a sample at once and rescans the items, and a sample follows that scan.
    // That is 5 + 2 = 7 samples and a scan count of 2.
    EXPECT_TRUE(view->sampling());
    ASSERT_TRUE(landed(view, 7));
    EXPECT_EQ(m_scans.load(), 2);
    m_timers.advance(2s);
    ASSERT_TRUE(landed(view, 8));
}

TEST_F(SpeedViewTest, SamplesAreTakenOffTheMainThreadOneAtATime)
{
    // Only the samples asked for here: none after the launch items' scan.
    Ambience::instance().setLiveOverride(false);
    // The counts are shared through a shared_ptr and guarded by a mutex because the clock runs on
    // whatever thread samples. The test then reads the counts on the main thread.
    struct Calls {
        QMutex mutex;
        int onMain = 0;
        int elsewhere = 0;
    };
    auto calls = std::make_shared<Calls>();
    SpeedView* view = make([calls] {
        const QMutexLocker lock(&calls->mutex);
        ++(QThread::currentThread() == QCoreApplication::instance()->thread() ? calls->onMain : calls->elsewhere);
        return 1ULL;
    });
    view->show();
    // Asked again while one is taken: one more follows it, not two at once.
    view->refresh();
    view->refresh();
    ASSERT_TRUE(landed(view, 2));
    expectSettledAfterTheScan(view, 2);
    const QMutexLocker lock(&calls->mutex);
    EXPECT_EQ(calls->onMain, 0) << "the process sampler is made and read on a pool thread";
    // This is at least 2, not exactly 2, since one sample may read the clock more than once.
    EXPECT_GE(calls->elsewhere, 2);
}

TEST_F(SpeedViewTest, NoSampleAfterTheScanWhileNotLive)
{
    Ambience::instance().setLiveOverride(false);
    SpeedView* view = make();
    view->show();
    // With live off, only the sample taken on show lands. The scan's answer adds none.
    ASSERT_TRUE(landed(view, 1));
    expectSettledAfterTheScan(view, 1);
}

TEST_F(SpeedViewTest, AReturnStartsAtMeasuring)
{
    SpeedView* first = make();
    first->show();
    ASSERT_TRUE(Waits::until([&] { return first->measured(); }));
    first->hide();
    // A second view made after the first has measured still starts from "Measuring…" on every card
    // and gauge.
    SpeedView* again = make();
    EXPECT_FALSE(again->measured());
    EXPECT_EQ(again->pillText(), QStringLiteral("Measuring…"));
    EXPECT_TRUE(again->findingsCard()->showsMeasuring());
    EXPECT_TRUE(again->appsCard()->showsMeasuring());
    EXPECT_EQ(again->gauges().at(0)->state().caption, QStringLiteral("Measuring…"));
}

TEST_F(SpeedViewTest, AnEmptySampleSaysNoAppIsOpenInsteadOfMeasuring)
{
    for (const char* language : {"en", "es"}) {
        // Each language gets a fresh view, and the view is hidden before the next one is made.
        setLanguage(language);
        SpeedView* view = make();
        EXPECT_TRUE(view->appsCard()->showsMeasuring());
        view->show();
        ASSERT_TRUE(Waits::until([&] { return view->measured(); }));
        EXPECT_TRUE(view->apps().isEmpty());
        EXPECT_FALSE(view->appsCard()->showsMeasuring()) << "measuring is only the wait for the first sample";
        EXPECT_TRUE(view->appsCard()->showsNoApps());
        const auto texts = view->appsCard()->findChildren<QLabel*>(QStringLiteral("appsMeasuring"));
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.first()->text(), QString::fromUtf8(std::string_view(language) == "es"
                                                                ? "No hay apps abiertas ahora mismo."
                                                                : "No apps open right now."));
        view->hide();
    }
}

TEST_F(SpeedViewTest, TheFirstSampleShowsAtOnceWithTheFindings)
{
    // This local answer (10 of 1000 bytes free) stands in for the fixture's 500 free while the
    // test runs. It turns the disk gauge to the warning tint and yields the single "disk" finding.
    const Volume::ScopedSpace full([](const QString&) { return Volume::Space{1000, 10}; });
    SpeedView* view = make();
    view->show();
    ASSERT_TRUE(Waits::until([&] { return view->measured(); }));
    EXPECT_EQ(view->gauges().at(0)->state().value, 0.75);
    EXPECT_EQ(view->gauges().at(0)->ring()->shownFraction(), 0.75);
    EXPECT_TRUE(view->gauges().at(2)->state().caption.endsWith(QStringLiteral(" free")));
    EXPECT_EQ(view->gauges().at(2)->state().tint, Brand::warning());
    EXPECT_EQ(view->findingsCard()->rowIds(), QStringList{QStringLiteral("disk")});
    EXPECT_EQ(view->pillText(), QStringLiteral("1 thing to look at"));
    EXPECT_FALSE(view->findingsCard()->showsAllClear());
    // "Make space" goes to the one-tap screen.
    m_model->setModule(Module::Speed);
    auto* action = view->findingsCard()->row(QStringLiteral("disk"))->findChild<QAbstractButton*>(
        QStringLiteral("findingAction"));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(m_model->module(), Module::OneTap);
}

TEST_F(SpeedViewTest, StartItemsShowOnlyOnceScannedAndLoginItemsOnlyWhereAPaneOpens)
{
    SpeedView* view = make();
    EXPECT_FALSE(view->startCard()->showsEmpty());
    EXPECT_FALSE(view->startCard()->loginItemsButton()->isVisibleTo(view));
    view->show();
    ASSERT_TRUE(Waits::until([&] { return m_model->launchScanned(); }));
    EXPECT_TRUE(view->startCard()->showsEmpty());

    // Only the login-items pane reports that it can be opened, which is what makes the login-items
    // button visible.
    const SystemPanes::ScopedAnswer panes([](SystemPanes::Pane pane) { return pane == SystemPanes::Pane::LoginItems; });
    LaunchItem own;
    own.plist = QStringLiteral("/elsewhere/chat.desktop");
    own.label = QStringLiteral("Chat");
    own.runsAtLoad = true;
    LaunchItem off = own;
    off.plist = QStringLiteral("/elsewhere/off.desktop");
    off.disabled = true;
    // The disabled item is left out of the start card, so only the enabled item's plist appears as
    // a row.
    m_items = {own, off};
    ASSERT_TRUE(await(m_model->scanLaunchItems()));
    EXPECT_EQ(view->startCard()->rowIds(), QStringList{own.plist});
    EXPECT_FALSE(view->startCard()->showsEmpty());
    EXPECT_TRUE(view->startCard()->loginItemsButton()->isVisibleTo(view));
}

TEST_F(SpeedViewTest, QuitHidesWhereNoCloseRequestCanGoAndElseAsksTheModel)
{
    QList<AppUsage> apps;
    // There are eleven apps and the card keeps ten rows. App 0 has 0 bytes of memory and app 1 has
    // a NaN cpu reading, and each of those cells shows a dash. The rest have memory from 19000
    // down to 10000.
    for (int i = 0; i < 11; ++i) {
        AppUsage app;
        app.pid = 100 + i;
        app.name = QStringLiteral("App %1").arg(i);
        app.memory = i == 0 ? 0 : 1000 * (20 - i);
        app.cpu = i == 1 ? std::optional<double>(std::numeric_limits<double>::quiet_NaN()) : std::nullopt;
        apps.append(app);
    }
    QList<AppUsage> quits;
    AppsCard card([&quits](const AppUsage& app) { quits.append(app); });
    card.setAttribute(Qt::WA_DontShowOnScreen);
    // With the third argument false, the quit buttons stay hidden. Passing true below shows them.
    card.set(apps, true, false);
    card.show();
    ASSERT_EQ(card.rowIds().size(), 10);
    EXPECT_EQ(card.rowIds().first(), 100);
    QWidget* first = card.row(100);
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("appMemory"))->text(), QStringLiteral("—"));
    EXPECT_EQ(card.row(101)->findChild<QLabel*>(QStringLiteral("appCpu"))->text(), QStringLiteral("—"));
    auto* quit = first->findChild<QAbstractButton*>(QStringLiteral("appQuit"));
    EXPECT_FALSE(quit->isVisibleTo(&card));
    card.set(apps, true, true);
    EXPECT_TRUE(quit->isVisibleTo(&card));
    EXPECT_EQ(quit->toolTip(), QStringLiteral("Like closing its window"));
    // Every row has one: a screen reader hears which app it quits.
    EXPECT_EQ(quit->accessibleName(), QStringLiteral("Quit ") + first->accessibleName());
    auto* otherQuit = card.row(101)->findChild<QAbstractButton*>(QStringLiteral("appQuit"));
    EXPECT_NE(quit->accessibleName(), otherQuit->accessibleName());
    QTest::mouseClick(quit, Qt::LeftButton);
    ASSERT_EQ(quits.size(), 1);
    EXPECT_EQ(quits.first(), apps.first());

    // The heavy-app finding's button follows the same rule.
    const WindowClose::ScopedAvailability none([] { return false; });
    FindingsCard findings([](const SpeedRows::Finding&) {});
    AppUsage heavy = apps.at(3);
    heavy.memory = 2'000'000'000;
    findings.set(true, SpeedRows::build(1, {heavy}, {1000, 500}, 0, {}), WindowClose::available());
    auto* action = findings.row(QStringLiteral("app-103"))->findChild<QAbstractButton*>(QStringLiteral("findingAction"));
    EXPECT_TRUE(action->isHidden());
}

TEST_F(SpeedViewTest, AFindingThatGoesFadesOutWithTheMotionOfOneThatComes)
{
    FindingsCard card([](const SpeedRows::Finding&) {});
    showCard(card, QSize(600, 300));
    // A 1000-byte volume with 10 free, plus 7 passed as the fourth argument, yields both the disk
    // and the restart findings, in that order.
    const QList<SpeedRows::Finding> both = SpeedRows::build(1, {}, {1000, 10}, 7, {});
    ASSERT_EQ(both.size(), 2);
    const QList<SpeedRows::Finding> disk{both.at(0)};
    const QList<SpeedRows::Finding> restart{both.at(1)};
    ASSERT_EQ(disk.first().id, QStringLiteral("disk"));
    const auto ghosts = [&card] { return card.findChildren<FadeGhost*>(); };

    // Instant motion places the disk row without animating, so its resting rectangle can be
    // recorded as where the ghost must appear.
    MotionGate::instance().setInstantOverride(true);
    card.set(true, disk, true);
    step(0);
    const QRect place(card.row(QStringLiteral("disk"))->mapTo(&card, QPoint(0, 0)),
                      card.row(QStringLiteral("disk"))->size());
    MotionGate::instance().setInstantOverride(false);

    // One goes as the other comes: the leaving row's picture stays where it
    // was and clears exactly as the veil over the new row lifts.
    card.set(true, restart, true);
    EXPECT_EQ(card.rowIds(), QStringList{QStringLiteral("restart")});
    ASSERT_EQ(ghosts().size(), 1);
    const QPointer<FadeGhost> ghost = ghosts().first();
    EXPECT_EQ(ghost->geometry(), place);
    EXPECT_TRUE(ghost->isVisible());
    const QPointer<FadeVeil> veil = card.row(QStringLiteral("restart"))->findChild<FadeVeil*>();
    ASSERT_FALSE(veil.isNull());
    int frames = 0;
    // This loop is capped at 300 frames so a fade that never ends fails instead of hanging. The
    // ghost and the veil must vanish on the same frame.
    while (!ghost.isNull() && frames < 300) {
        step(AnimationDriver::kFrameMs);
        ++frames;
        ASSERT_EQ(ghost.isNull(), veil.isNull()) << "frame " << frames;
    }
    EXPECT_TRUE(ghost.isNull());
    EXPECT_GT(frames, 5);

    // The last one going still fades, though its column hides.
    card.set(true, {}, true);
    EXPECT_TRUE(card.showsAllClear());
    ASSERT_EQ(ghosts().size(), 1);
    EXPECT_TRUE(ghosts().first()->isVisible());
    // A 5000 ms step is long enough for any fade here to finish.
    step(5000);
    EXPECT_TRUE(ghosts().isEmpty());

    // Under reduce motion it fades all the same; when motion lands at once
    // nothing is left behind.
    MotionGate::instance().setReduceMotionOverride(true);
    card.set(true, both, true);
    step(5000);
    card.set(true, disk, true);
    EXPECT_EQ(ghosts().size(), 1);
    step(5000);
    // When the card is set under instant motion, the row that leaves gets no ghost at all.
    MotionGate::instance().setInstantOverride(true);
    card.set(true, restart, true);
    EXPECT_TRUE(ghosts().isEmpty());
    MotionGate::instance().setInstantOverride(false);
}

TEST_F(SpeedViewTest, AnOpenAppWithNoPictureOfItsOwnShowsTheAppTile)
{
    AppUsage usage;
    usage.pid = 7;
    usage.name = QStringLiteral("Tool");
    usage.memory = 100;
    AppsCard card([](const AppUsage&) {});
    showCard(card, QSize(700, 400));
    card.set({usage}, true, true);
    QCoreApplication::processEvents();
    auto* icon = card.row(7)->findChild<QWidget*>(QStringLiteral("appIcon"));
    ASSERT_NE(icon, nullptr);
    // The icon is grabbed on a transparent background. More than half its pixels being opaque
    // means a tile was drawn, not an empty cell.
    const QImage picture = Kit::grabTransparent(icon).toImage();
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(drawn, picture.width() * picture.height() / 2) << "a tile, not an empty cell";
}

TEST_F(SpeedViewTest, AppRowsThatChangePlaceSlideIntoTheirNewOrder)
{
    const auto app = [](qint32 pid, qint64 memory) {
        AppUsage usage;
        usage.pid = pid;
        usage.name = QStringLiteral("App %1").arg(pid);
        usage.memory = memory;
        return usage;
    };
    AppsCard card([](const AppUsage&) {});
    showCard(card, QSize(700, 400));
    card.set({app(1, 300), app(2, 200), app(3, 100)}, true, true);
    // Flushing LayoutRequest lets the layout place the rows, so their y positions can be recorded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QHash<qint32, int> was;
    for (const qint32 pid : {1, 2, 3})
        was.insert(pid, card.row(pid)->y());
    ASSERT_LT(was.value(1), was.value(2));
    ASSERT_LT(was.value(2), was.value(3));

    // The third climbs to the top, the others step down: each starts where it was.
    card.set({app(3, 400), app(1, 300), app(2, 200)}, true, true, Anim::Normal);
    EXPECT_EQ(card.rowIds(), (QList<qint32>{3, 1, 2}));
    for (const qint32 pid : {1, 2, 3})
        EXPECT_EQ(card.row(pid)->y(), was.value(pid)) << pid;
    // After 60 ms, row 3 is partway up: above its old place but not yet at the top.
    step(60);
    EXPECT_LT(card.row(3)->y(), was.value(3));
    EXPECT_GT(card.row(3)->y(), was.value(1));
    EXPECT_GT(card.row(1)->y(), was.value(1));
    step(5000);
    EXPECT_EQ(card.row(3)->y(), was.value(1));
    EXPECT_EQ(card.row(1)->y(), was.value(2));
    EXPECT_EQ(card.row(2)->y(), was.value(3));

    // A sample that lands at once: in place with the next layout pass.
    card.set({app(1, 300), app(2, 200), app(3, 100)}, true, true, Anim::Instant);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const qint32 pid : {1, 2, 3})
        EXPECT_EQ(card.row(pid)->y(), was.value(pid)) << pid;
}

TEST_F(SpeedViewTest, CachesFindThenReview)
{
    SpeedView* view = make();
    view->show();
    PrimaryButton* button = view->cachesCard()->button();
    EXPECT_EQ(button->title(), QStringLiteral("Find caches"));
    EXPECT_TRUE(button->isEnabled());
    BusyBar* busy = view->cachesCard()->busy();
    EXPECT_FALSE(busy->isVisible());
    // While the search runs, the button is disabled and a progress bar that screen readers hear
    // shows in its place.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled());
    // While the search runs, the card shows work, not only a greyed button.
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->moving());
    const QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(busy);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->role(), QAccessible::ProgressBar);
    // The cache search is real work, so this wait allows up to 20000 ms.
    ASSERT_TRUE(Waits::until([&] { return m_model->scannedOnce(); }, 20000));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(busy->isVisible());
    EXPECT_EQ(button->title(), QStringLiteral("Review caches"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_model->module(), Module::Cleanup);
}

// Each gauge's title and caption show whole, in the window as it opens and in
// the smallest one (the screen area beside the 264-point sidebar of a 1180 ×
// 780 and a 1040 × 700 window), in both languages and both schemes: a text
// too wide for its card takes a second line between its words ("Since /
// restart"; with the tests' wide system font, "Normal / pressure" too)
// instead of being cut, and the cell is as tall as its lines need.
TEST_F(SpeedViewTest, GaugeTextsShowWholeAtTheDefaultAndTheSmallestWindow)
{
    struct Case {
        const char* language;
        bool dark;
        QSize area;
    };
    // The opening area is 1180 − 264 = 916 wide and 780 tall. The smallest is 1040 − 264 = 776
    // wide and 700 tall.
    const QSize opening(1180 - 264, 780);
    const QSize smallest(1040 - 264, 700);
    // Two languages × two schemes × two areas gives eight cases, each run with a fresh view.
    std::vector<Case> cases;
    for (const char* language : {"en", "es"})
        for (const bool dark : {false, true})
            for (const QSize area : {opening, smallest})
                cases.push_back({language, dark, area});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.dark ? " dark " : " light ") << c.area.width());
        setLanguage(c.language);
        Theme::forceDark(c.dark);
        SpeedView* view = make();
        view->resize(c.area);
        view->show();
        ASSERT_TRUE(Waits::until([&] { return view->measured(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(view->gauges().size(), 4);
        for (const LiveGauge* gauge : view->gauges()) {
            SCOPED_TRACE(gauge->state().title.toStdString());
            const FitResult title = gauge->titleFit();
            EXPECT_FALSE(title.elided);
            // Joining the fitted lines with spaces must give back the whole text, so nothing was
            // dropped when it wrapped.
            EXPECT_EQ(title.lines.join(QLatin1Char(' ')), gauge->state().title);
            EXPECT_LE(title.lines.size(), 2);
            const FitResult caption = gauge->captionFit();
            EXPECT_FALSE(caption.elided);
            EXPECT_EQ(caption.lines.join(QLatin1Char(' ')), gauge->state().caption);
            EXPECT_LE(caption.lines.size(), 2);
            // The text area must be at least as tall as its lines need, and the cell at least as
            // tall as its height-for-width.
            EXPECT_GE(gauge->textsGeometry().height(), gauge->textsHeightNeeded());
            EXPECT_GE(gauge->height(), gauge->heightForWidth(gauge->width()));
        }
        // The four cards of the row stay one height.
        for (const LiveGauge* gauge : view->gauges())
            EXPECT_EQ(gauge->height(), view->gauges().first()->height());
        view->hide();
    }
}

} // namespace
