// The first run through the real app's window: a home never onboarded shows
// the welcome; through it or past it the window lands on the home screen, and
// "Analyze my computer" scans the home for real and shows the score and the
// recommendations.
#include "app/app_startup.h"
#include "app_home.h"
#include "started_app.h"
#include "design/components/home_pieces.h"
#include "design/motion/motion_gate.h"
#include "engine/base/disk_usage.h"
#include "model/app_model.h"
#include "screens/home/home_panels.h"
#include "screens/home/mac_score.h"
#include "screens/home/one_tap_view.h"
#include "shell/main_window.h"
#include "shell/onboarding_view.h"
#include "shell/tour_overlay.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace {

class FirstRunRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh preferences but the language: neither the welcome nor the tour seen.
        m_home = std::make_unique<AppHome>(
            QStringLiteral("first-run-")
                + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()),
            QVariantMap{{QStringLiteral("language"), QStringLiteral("en")}});
        // Caches, a log, and the same photo twice.
        TempTree& home = m_home->tree();
        home.file(QStringLiteral(".cache/thumbnails/large/a.png"), QByteArray(40'960, 'x'));
        home.file(QStringLiteral(".cache/pip/http/wheel.bin"), QByteArray(20'480, 'w'));
        home.file(QStringLiteral(".local/share/app/logs/app.log"), QByteArray(8'192, 'l'));
        home.file(QStringLiteral("Pictures/beach.jpg"), QByteArray(1'200'000, 'b'));
        home.file(QStringLiteral("Downloads/beach copy.jpg"), QByteArray(1'200'000, 'b'));
        MotionGate::instance().setInstantOverride(true);
    }

    void TearDown() override
    {
        m_session.reset();
        m_home.reset();
        MotionGate::instance().setInstantOverride(false);
    }

    MainWindow& start() { return startApp(m_session); }

    template <typename T>
    static T* find(QWidget* in, const char* name)
    {
        for (T* w : in->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // The home screen once the reveal has brought in every card. The
    // dashboard is built anew whenever what it shows changes, the disk's free
    // space included, which other programs move; a new one shows at the
    // layout's next pass.
    static OneTapView* dashboardShown(MainWindow& window)
    {
        OneTapView* home = nullptr;
        const bool shown = Waits::until(
            [&] {
                home = window.findChild<OneTapView*>();
                if (!home || home->busy() || !home->dashboard() || !home->dashboard()->isVisible())
                    return false;
                const QList<RevealSlot*>& cards = home->dashboard()->revealSlots();
                return !cards.isEmpty() && std::all_of(cards.begin(), cards.end(), [](RevealSlot* s) {
                    return s->shown() && s->progress() >= 1.0;
                });
            },
            30000);
        return shown ? home : nullptr;
    }

    // The score reads what the volume and the sums make, with its phrase; the
    // leftovers and the copy each have their tile, and the review button shows.
    static void expectScoreAndRecommendations(OneTapView& home)
    {
        Dashboard* dashboard = home.dashboard();
        const HomeSums& sums = home.sums();
        EXPECT_GT(sums.safeBytes, 0) << "the caches are found";
        EXPECT_GT(sums.dupBytes, 0) << "the copy is found";
        // The volume as the screen read it: the machine's free space moves
        // while other programs write.
        const HomeFacts& facts = home.facts();
        EXPECT_EQ(facts.total, DiskUsage::volume().total) << "the volume read is this machine's";
        const MacScore score = MacScore::of(facts.total, facts.free, sums.safeBytes,
                                            sums.junkBytes + sums.dupBytes - sums.safeBytes);
        auto* value = find<QLabel>(dashboard, "score-value");
        auto* phrase = find<QLabel>(dashboard, "score-phrase");
        ASSERT_NE(value, nullptr);
        ASSERT_NE(phrase, nullptr);
        EXPECT_EQ(value->text(), QString::number(score.value));
        EXPECT_EQ(phrase->text(), HomeWords::phrase(score));
        EXPECT_NE(find<QAbstractButton>(dashboard, "tile-cleanup-cleanup"), nullptr);
        EXPECT_NE(find<QAbstractButton>(dashboard, "tile-clutter-clutter"), nullptr);
        EXPECT_NE(find<QAbstractButton>(dashboard, "review"), nullptr);
    }

    std::unique_ptr<AppHome> m_home;
    std::unique_ptr<AppSession> m_session;
};

TEST_F(FirstRunRoadTest, ThroughTheWelcomeAndTheTourTheScanShowsTheScore)
{
    MainWindow& window = start();
    AppModel& model = m_session->model();
    OnboardingView* welcome = window.onboarding();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->isVisible());
    for (int scene = 1; scene <= 3; ++scene) {
        QTest::keyClick(welcome, Qt::Key_Return);
        ASSERT_EQ(welcome->index(), scene);
    }
    auto* analyze = find<HeroButton>(welcome, "onboardingAnalyze");
    ASSERT_NE(analyze, nullptr);
    EXPECT_EQ(analyze->label(), QStringLiteral("Analyze my computer"));
    QTest::mouseClick(analyze, Qt::LeftButton);
    EXPECT_TRUE(model.onboarded());
    EXPECT_EQ(model.module(), Module::OneTap);
    ASSERT_TRUE(Waits::until([&] { return window.onboarding() == nullptr && window.tour() != nullptr; }, 5000));
    EXPECT_FALSE(model.scanning()) << "nothing scans while the tour shows";

    for (int step = 0; step < 7; ++step) {
        ASSERT_NE(window.tour(), nullptr) << step;
        QTest::keyClick(window.tour(), Qt::Key_Return);
    }
    ASSERT_TRUE(Waits::until([&] { return window.tour() == nullptr; }, 5000));
    OneTapView* home = dashboardShown(window);
    ASSERT_NE(home, nullptr) << "the tour's end starts the scan, whose reveal shows the dashboard";
    EXPECT_FALSE(model.autoScan());
    expectScoreAndRecommendations(*home);
}

TEST_F(FirstRunRoadTest, PastTheWelcomeTheHomeButtonScans)
{
    MainWindow& window = start();
    AppModel& model = m_session->model();
    ASSERT_NE(window.onboarding(), nullptr);
    auto* skip = find<QAbstractButton>(window.onboarding(), "onboardingSkip");
    ASSERT_NE(skip, nullptr);
    QTest::mouseClick(skip, Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return window.onboarding() == nullptr && window.tour() != nullptr; }, 5000));
    QTest::keyClick(window.tour(), Qt::Key_Escape);
    ASSERT_TRUE(Waits::until([&] { return window.tour() == nullptr; }, 5000));
    EXPECT_FALSE(model.autoScan()) << "skipped: no scan of its own";

    OneTapView* home = nullptr;
    ASSERT_TRUE(Waits::until([&] { return (home = window.findChild<OneTapView*>()) && home->isVisible(); }, 5000));
    EXPECT_FALSE(model.scannedOnce());
    ASSERT_EQ(home->button()->label(), QStringLiteral("Analyze my computer"));
    QTest::mouseClick(home->button(), Qt::LeftButton);
    home = dashboardShown(window);
    ASSERT_NE(home, nullptr);
    expectScoreAndRecommendations(*home);
}

} // namespace
