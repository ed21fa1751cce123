#include "model_fixture.h"

#include "engine/quarantine/activity_log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "platform/system_panes.h"
#include "support/waits.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>

#include <QtTest/QSignalSpy>

#include <functional>
#include <thread>

using SettingsTest = ModelTest;

namespace {

// One setting the model publishes: its key, its change signal, how the model
// shows it, how its setter is called, and a value and its stored form.
struct SettingCase {
    const char* name;
    QString key;
    void (AppModel::*signal)();
    std::function<QVariant(const AppModel&)> read;
    std::function<void(AppModel&)> write;
    QVariant shown;  // what the property reads after the setter ran
    QVariant stored; // what the setter stores, as the file keeps it
};

QList<SettingCase> settingCases()
{
    return {
        {"language", Prefs::Key::language, &AppModel::languageChanged,
         [](const AppModel& m) { return QVariant(m.language().rawValue()); },
         [](AppModel& m) { m.setLanguage(AppLanguage::Es); }, QStringLiteral("es"), QStringLiteral("es")},
        {"appearance", Prefs::Key::appearance, &AppModel::appearanceChanged,
         [](const AppModel& m) { return QVariant(m.appearance().rawValue()); },
         [](AppModel& m) { m.setAppearance(Appearance::Dark); }, QStringLiteral("dark"), QStringLiteral("dark")},
        {"quarantine days", Prefs::Key::quarantineDays, &AppModel::quarantineDaysChanged,
         [](const AppModel& m) { return QVariant(m.quarantineDays()); },
         [](AppModel& m) { m.setQuarantineDays(14); }, 14, QStringLiteral("14")},
        {"ambient motion", Prefs::Key::ambientMotion, &AppModel::ambientMotionChanged,
         [](const AppModel& m) { return QVariant(m.ambientMotion()); },
         [](AppModel& m) { m.setAmbientMotion(false); }, false, QStringLiteral("false")},
        {"tray", Prefs::Key::showMenuBar, &AppModel::showMenuBarChanged,
         [](const AppModel& m) { return QVariant(m.showMenuBar()); },
         [](AppModel& m) { m.setShowMenuBar(false); }, false, QStringLiteral("false")},
        {"profile name", Prefs::Key::profileName, &AppModel::profileNameChanged,
         [](const AppModel& m) { return QVariant(m.profileName()); },
         [](AppModel& m) { m.setProfileName(QStringLiteral(" Lucía ")); }, QStringLiteral(" Lucía "),
         QStringLiteral(" Lucía ")},
        {"profile colour", Prefs::Key::profileColor, &AppModel::profileColorChanged,
         [](const AppModel& m) { return QVariant(m.profileColor()); },
         [](AppModel& m) { m.setProfileColor(3); }, 3, QStringLiteral("3")},
        {"low-disk reminder", Prefs::Key::remindersLowDisk, &AppModel::remindersLowDiskChanged,
         [](const AppModel& m) { return QVariant(m.remindersLowDisk()); },
         [](AppModel& m) { m.setRemindersLowDisk(true); }, true, QStringLiteral("true")},
        {"weekly reminder", Prefs::Key::remindersWeekly, &AppModel::remindersWeeklyChanged,
         [](const AppModel& m) { return QVariant(m.remindersWeekly()); },
         [](AppModel& m) { m.setRemindersWeekly(true); }, true, QStringLiteral("true")},
    };
}

} // namespace

TEST_F(SettingsTest, eachSettingWritesItsKeyAndFollowsOutsideWrites)
{
    const auto model = makeModel();
    for (const SettingCase& c : settingCases()) {
        SCOPED_TRACE(c.name);
        QSignalSpy spy(model.get(), c.signal);
        c.write(*model);
        EXPECT_EQ(c.read(*model), c.shown);
        EXPECT_EQ(spy.count(), 1);
        // The file holds the key in its stored form, as a fresh reader sees it.
        ASSERT_TRUE(m_defaults->flush());
        const QSettings file(m_defaults->fileName(), QSettings::IniFormat);
        EXPECT_EQ(file.value(c.key).toString(), c.stored.toString());

        // Removed from another thread: the model hears it on its own thread.
        const QVariant before = c.read(*model);
        std::thread([&] { m_defaults->remove(c.key); }).join();
        EXPECT_TRUE(Waits::until([&] { return c.read(*model) != before; }));
        EXPECT_EQ(spy.count(), 2);

        // Written back by anyone: followed again.
        m_defaults->set(c.key, c.stored);
        EXPECT_EQ(c.read(*model), c.shown);
        EXPECT_EQ(spy.count(), 3);
    }
}

TEST_F(SettingsTest, eraseAllResetsEveryPublishedSettingOnce)
{
    const auto model = makeModel();
    for (const SettingCase& c : settingCases())
        c.write(*model);
    ActivityLog(*m_defaults).record(4096, m_now);
    QSignalSpy changed(model.get(), &AppModel::changed);
    QSignalSpy language(model.get(), &AppModel::languageChanged);
    QSignalSpy activity(model.get(), &AppModel::activityChanged);
    Prefs::eraseAll(*m_defaults);
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(activity.count(), 1);
    EXPECT_EQ(model->language(), AppLanguage::System);
    EXPECT_EQ(model->appearance(), Appearance::System);
    EXPECT_EQ(model->quarantineDays(), 7);
    EXPECT_TRUE(model->ambientMotion());
    EXPECT_TRUE(model->showMenuBar());
    EXPECT_EQ(model->profileName(), QString());
    EXPECT_EQ(model->profileColor(), 0);
    // The reminders' switches belong to the reminders, which erase leaves alone.
    EXPECT_TRUE(model->remindersLowDisk());
    EXPECT_TRUE(model->remindersWeekly());
    EXPECT_TRUE(model->activity().days().isEmpty());
}

TEST_F(SettingsTest, activityChangedFollowsEveryRecord)
{
    const auto model = makeModel();
    QSignalSpy activity(model.get(), &AppModel::activityChanged);
    ActivityLog(*m_defaults).record(1024, m_now);
    EXPECT_EQ(activity.count(), 1);
    ActivityLog(*m_defaults).record(0, m_now); // nothing freed, nothing written
    EXPECT_EQ(activity.count(), 1);
}

// Work on a pool keeps the language it started in: the disk map's "Others"
// row is worded in Spanish though English was chosen while it ran.
TEST_F(SettingsTest, aJobStartedInOneLanguagePublishesInIt)
{
    for (int i = 0; i < 20; ++i)
        m_tree.sized(QStringLiteral("map/f%1.bin").arg(i), 4096 * (i + 1));
    setLanguage("es");
    const auto model = makeModel();
    const QFuture<void> mapped = model->map(m_tree.path(QStringLiteral("map")));
    model->setLanguage(AppLanguage::En);
    EXPECT_EQ(Text::pick("Others", "Otros"), QStringLiteral("Others"));
    ASSERT_TRUE(await(mapped));
    ASSERT_EQ(model->lensStack().size(), 1);
    EXPECT_EQ(model->lensStack().first()->children().last()->name(), QStringLiteral("Otros (6)"));
}

namespace {

// One switch turned on while the desktop grants or refuses leave to notify.
struct ReminderCase {
    const char* name;
    void (AppModel::*turnOn)(bool);
    bool granted;
};

} // namespace

// The answer comes later, as the notification service's does; a refusal
// blocks notices and turns both reminders off, the other one included.
TEST_F(SettingsTest, switchingAReminderOnAsksLeaveAndARefusalBlocksBoth)
{
    const QList<ReminderCase> cases = {
        {"low disk, granted", &AppModel::setRemindersLowDisk, true},
        {"low disk, refused", &AppModel::setRemindersLowDisk, false},
        {"weekly, granted", &AppModel::setRemindersWeekly, true},
        {"weekly, refused", &AppModel::setRemindersWeekly, false},
    };
    for (const ReminderCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_defaults->set(Prefs::Key::remindersLowDisk, true);
        m_defaults->set(Prefs::Key::remindersWeekly, true);
        int asked = 0;
        AppModel::Environment env;
        env.askNotices = [&asked, granted = c.granted](const std::function<void(bool)>& answer) {
            ++asked;
            QTimer::singleShot(0, [answer, granted] { answer(granted); });
        };
        const auto model = makeModel(env);
        // Switches already on from an earlier run ask nothing.
        EXPECT_EQ(asked, 0);
        QSignalSpy blocked(model.get(), &AppModel::remindersBlockedChanged);

        (model.get()->*c.turnOn)(true);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(model->remindersBlocked());
        EXPECT_TRUE(Waits::until([&] { return blocked.count() > 0 || c.granted; }));
        QCoreApplication::processEvents();

        EXPECT_EQ(model->remindersBlocked(), !c.granted);
        EXPECT_EQ(blocked.count(), c.granted ? 0 : 1);
        EXPECT_EQ(model->remindersLowDisk(), c.granted);
        EXPECT_EQ(model->remindersWeekly(), c.granted);
        EXPECT_EQ(m_defaults->boolValue(Prefs::Key::remindersLowDisk, true), c.granted);
        EXPECT_EQ(m_defaults->boolValue(Prefs::Key::remindersWeekly, true), c.granted);

        // Turning one off asks nothing and leaves the blocked state alone.
        model->setRemindersWeekly(false);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(model->remindersBlocked(), !c.granted);
    }
}

// Leave given later clears the block: the state follows the last answer.
TEST_F(SettingsTest, theBlockedStateFollowsTheLastAnswer)
{
    bool granted = false;
    AppModel::Environment env;
    env.askNotices = [&granted](const std::function<void(bool)>& answer) { answer(granted); };
    const auto model = makeModel(env);
    model->setRemindersLowDisk(true);
    EXPECT_TRUE(model->remindersBlocked());
    EXPECT_FALSE(model->remindersLowDisk());
    granted = true;
    model->setRemindersLowDisk(true);
    EXPECT_FALSE(model->remindersBlocked());
    EXPECT_TRUE(model->remindersLowDisk());
}

TEST_F(SettingsTest, notificationSettingsOpenTheDesktopsPaneWhereThereIsOne)
{
    const auto model = makeModel();
    int changes = 0;
    QObject::connect(model.get(), &AppModel::changed, [&changes] { ++changes; });
    model->openNotificationSettings(); // no pane here: nothing happens
    QList<SystemPanes::Pane> opened;
    const SystemPanes::ScopedOpener opener([&opened](SystemPanes::Pane pane) { opened.append(pane); });
    model->openNotificationSettings();
    EXPECT_EQ(opened, QList<SystemPanes::Pane>{SystemPanes::Pane::Notifications});
    EXPECT_EQ(changes, 0);
}
