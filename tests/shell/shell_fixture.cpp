/*
 * Sets up and tears down the global state that shell tests share: standard defaults, language,
 * fonts, accessible buttons, theme, motion switches and the motion clock. Every override set in
 * SetUp is cleared again in TearDown. makeModel returns a model only after its startup purge has
 * settled, and advance moves the fake motion clock.
 */
#include "shell_fixture.h"

#include "design/components/accessible_buttons.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/prefs.h"
#include "support/waits.h"

void ShellTest::SetUp()
{
    m_defaults = std::make_shared<Defaults>(m_tree.path(QStringLiteral("defaults.ini")));
    // Code that reads the standard defaults sees this test's temporary file.
    Defaults::setStandard(m_defaults);
    setLanguage("en");
    Font::registerFonts();
    AccessibleButtons::install();
    Theme::forceDark(false);
    MotionGate::instance().setReduceMotionOverride(false);
    MotionGate::instance().setAmbientOverride(false);
    // Animations read m_clock from now on, so they move only when advance is called.
    MotionClock::setFakeNow(m_clock);
}

void ShellTest::TearDown()
{
    MotionClock::setFakeNow(std::nullopt);
    MotionGate::instance().setReduceMotionOverride(std::nullopt);
    MotionGate::instance().setAmbientOverride(std::nullopt);
    // Each override goes back to nullopt, meaning no override, so one test's settings never leak
    // into the next.
    Theme::forceDark(std::nullopt);
    Defaults::setStandard(nullptr);
}

void OnboardedShellTest::SetUp()
{
    ShellTest::SetUp();
    m_defaults->set(Prefs::Key::onboarded, true);
    m_defaults->set(QStringLiteral("tour_v1"), true);
}

std::unique_ptr<AppModel> ShellTest::makeModel(AppModel::Environment env)
{
    env.defaults = m_defaults;
    env.quarantineRoot = m_tree.path(QStringLiteral("data/Cuarentena"));
    env.clock = [this] { return m_now; };
    auto model = std::make_unique<AppModel>(env);
    // Waits for the model's first purge check, then for the expiry purge, so tests start from a
    // quiet model.
    EXPECT_TRUE(Waits::until([&] { return model->lastPurgeCheck().has_value(); }));
    EXPECT_TRUE(await(model->expiryPurge()));
    return model;
}

void ShellTest::setLanguage(const char* raw)
{
    m_defaults->set(Prefs::Key::language, QString::fromLatin1(raw));
}

void ShellTest::advance(qint64 ms)
{
    m_clock += ms;
    MotionClock::setFakeNow(m_clock);
    // Every running animation reads the new time now, whatever the load on
    // the machine; then the events it queued are delivered.
    AnimationDriver::instance().tick();
    // Gives the event loop time to deliver what the tick queued.
    QTest::qWait(40);
}
