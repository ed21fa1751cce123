/*
 * Tests the model's shell state: switching modules and the slide direction, onboarding and the
 * guided tour, toasts and their timers, and setters that signal only on a real change. Each case
 * builds a model with the fixture's makeModel over the shared m_defaults store, so keys written by
 * one model are what the next one reads. Toast expiry uses m_timers, which moves time only when
 * advanced, so the tests can check it to the millisecond.
 */
#include "model_fixture.h"

#include "model/tour_progress.h"

#include <QtTest/QSignalSpy>

using ShellTest = ModelTest;

TEST_F(ShellTest, moduleChangesSetTheDirectionOfTheSlide)
{
    const auto model = makeModel();
    struct Step {
        Module to;
        double direction;
    };
    // The third step repeats OneTap, and the expected direction stays at -1.0 rather than
    // resetting.
    const Step steps[] = {
        {Module::Cleanup, 1.0},  {Module::OneTap, -1.0}, {Module::OneTap, -1.0},
        {Module::Settings, 1.0}, {Module::Lens, -1.0},   {Module::Apps, 1.0},
    };
    for (const Step& step : steps) {
        model->setModule(step.to);
        EXPECT_EQ(model->module(), step.to);
        EXPECT_EQ(model->worldDirection(), step.direction) << step.to.rawValue().toStdString();
    }
}

TEST_F(ShellTest, onboardingAndTourFollowWhetherTheTourWasSeen)
{
    struct Case {
        const char* name;
        bool tourSeen;
        bool scan;
        TourProgress tourAfterOnboarding;
        bool autoScanAfterOnboarding;
        bool autoScanAfterTour;
    };
    // A tour starts only on a first run, and its progress carries the scan choice, so the scan
    // waits for the tour's end. With the tour already seen, the progress stays empty and a
    // requested scan is set at once.
    const Case cases[] = {
        {"first run, scan", false, true, {true, 0}, false, true},
        {"first run, no scan", false, false, {false, 0}, false, false},
        {"tour seen, scan", true, true, {}, true, true},
        {"tour seen, no scan", true, false, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the key makes every case start un-onboarded. Setting tour_v1 per case keeps the
        // earlier case's result from leaking into the next one.
        m_defaults->remove(QStringLiteral("onboarded_v1"));
        m_defaults->set(QStringLiteral("tour_v1"), c.tourSeen);
        const auto model = makeModel();
        model->setModule(Module::Media);
        EXPECT_FALSE(model->onboarded());

        model->finishOnboarding(c.scan);
        EXPECT_TRUE(model->onboarded());
        EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("onboarded_v1"), false));
        EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("tour_v1"), false));
        EXPECT_EQ(model->module(), Module::OneTap);
        EXPECT_EQ(model->worldDirection(), -1.0);
        EXPECT_EQ(model->tour(), c.tourAfterOnboarding);
        EXPECT_EQ(model->autoScan(), c.autoScanAfterOnboarding);

        // autoScan must not change at any step before the last one. Stepping kTourStepCount times
        // ends the tour.
        for (int i = 0; i < kTourStepCount; ++i) {
            EXPECT_EQ(model->autoScan(), c.autoScanAfterOnboarding);
            model->nextTourStep();
        }
        EXPECT_EQ(model->tour(), TourProgress{});
        EXPECT_EQ(model->autoScan(), c.autoScanAfterTour);
        // A fresh model over the same store reads the saved onboarded key.
        EXPECT_TRUE(makeModel()->onboarded());
    }
}

TEST_F(ShellTest, endingTheTourEarlyScansOnlyWhenATourWasRunningWithAScanAfter)
{
    const auto model = makeModel();
    model->finishOnboarding(true);
    model->nextTourStep();
    EXPECT_EQ(model->tour(), (TourProgress{true, 1}));
    model->endTour();
    EXPECT_EQ(model->tour(), TourProgress{});
    EXPECT_TRUE(model->autoScan());

    // With no tour running, neither endTour nor nextTourStep may turn the scan back on.
    model->setAutoScan(false);
    model->endTour();
    model->nextTourStep();
    EXPECT_EQ(model->tour(), TourProgress{});
    EXPECT_FALSE(model->autoScan());
}

TEST_F(ShellTest, aNewToastReplacesTheOldOneAndOnlyItsOwnTimerClearsIt)
{
    using namespace std::chrono_literals;
    const auto model = makeModel();
    model->notify(QStringLiteral("first"), Toast::Tone::Success);
    const QUuid first = model->toast()->id;
    // The first toast appears at 0 ms and the second at 1000 ms. Each lasts 3200 ms, so the second
    // one should end at 4200 ms.
    m_timers.advance(1000ms);
    model->notify(QStringLiteral("second"), Toast::Tone::Info);
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_NE(model->toast()->id, first);
    EXPECT_EQ(model->toast()->text, QStringLiteral("second"));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);

    // The first toast's 3.2 s are over; the second still has 0.8 s.
    m_timers.advance(2400ms);
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("second"));
    // The clock is at 3400 ms here, so 799 ms more stops one millisecond short of 4200.
    m_timers.advance(799ms);
    EXPECT_TRUE(model->toast().has_value());
    m_timers.advance(1ms);
    EXPECT_FALSE(model->toast().has_value());
    // After the second toast ends, no timer from either toast is still waiting.
    EXPECT_EQ(m_timers.pending(), 0);
}

TEST_F(ShellTest, aHeldToastKeepsItsWholeTimeForWhenItIsLetGo)
{
    using namespace std::chrono_literals;
    // Held from before it comes (a sheet already open) or from midway.
    const struct {
        const char* name;
        bool heldFirst;
        std::chrono::milliseconds shownBefore;
    } cases[] = {
        {"held when it comes", true, 0ms},
        {"held after a second in sight", false, 1000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = makeModel();
        if (c.heldFirst)
            model->holdToast(true);
        model->notify(QStringLiteral("Compressed"), Toast::Tone::Info);
        m_timers.advance(c.shownBefore);
        // When heldFirst is set, this is a second hold on the same toast. After release, the full
        // 3200 ms runs again, whatever time was shown before.
        model->holdToast(true);
        // A sheet open far longer than the toast's time.
        m_timers.advance(10s);
        ASSERT_TRUE(model->toast().has_value());
        model->holdToast(false);
        m_timers.advance(3199ms);
        EXPECT_TRUE(model->toast().has_value());
        m_timers.advance(1ms);
        EXPECT_FALSE(model->toast().has_value());
        // Letting go with no toast sets no timer.
        model->holdToast(true);
        model->holdToast(false);
        m_timers.advance(10s);
        EXPECT_EQ(m_timers.pending(), 0);
    }
}

TEST_F(ShellTest, aToastTimerOutlivingItsModelDoesNothing)
{
    using namespace std::chrono_literals;
    // The temporary model is destroyed at the end of this statement while its timer is still
    // pending. Firing that timer later must leave nothing waiting.
    makeModel()->notify(QStringLiteral("gone"), Toast::Tone::Info);
    EXPECT_EQ(m_timers.pending(), 1);
    m_timers.advance(4s);
    EXPECT_EQ(m_timers.pending(), 0);
}

TEST_F(ShellTest, settersPublishOnlyChanges)
{
    const auto model = makeModel();
    QSignalSpy changed(model.get(), &AppModel::changed);
    QSignalSpy selected(model.get(), &AppModel::selectedChanged);
    // Only the first setSelected changes anything. Across all three calls, the test expects
    // exactly one selectedChanged and one changed.
    model->setSelected({QStringLiteral("/a")});
    model->setSelected({QStringLiteral("/a")});
    model->setModule(Module::OneTap);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}
