/*
 * Tests the reminder rules (lowDiskDue, weeklyDue, Stored::read) as pure functions of stored
 * times, disk space and a fixed "now", then the Reminders object end to end. In the second part
 * the fixture hands Reminders a poster that records each notice and answers through its Posted
 * callback, plus a volume and a clock it controls. The Posted answer decides whether Reminders
 * writes the warning and weekly times back to the defaults, so a refused notice is tried again on
 * the next check.
 */
#include "shell_fixture.h"

#include "engine/prefs/prefs.h"
#include "shell/reminders.h"

namespace {

using namespace ReminderRules;

// Seconds since the epoch, so every rule sees the same "now" whatever the real clock says.
constexpr double kNow = 1'800'000'000;
constexpr qint64 kGB = 1'000'000'000;

// Worked cases: at 1000 GB five percent is 50 GB, so 40 GB free is due and exactly 50 GB is not,
// which makes "below" strict. At 200 GB five percent is only 10 GB, yet 14 GB is still due and 15
// GB is not, so there the floor wins. A zero-sized volume is never due.
TEST(ReminderRulesTest, TheVolumeIsShortBelowTheLargerOfFivePercentAndTheFloor)
{
    // A default Stored has no earlier warning, so only the space decides.
    const Stored never;
    struct Case {
        qint64 total;
        qint64 free;
        bool due;
    };
    for (const Case& c : {Case{1000 * kGB, 40 * kGB, true}, Case{200 * kGB, 14 * kGB, true},
                          Case{1000 * kGB, 50 * kGB, false}, Case{200 * kGB, 15 * kGB, false},
                          Case{0, 0, false}, Case{1000 * kGB, 60 * kGB, false}})
        EXPECT_EQ(lowDiskDue({c.total, c.free}, never, kNow), c.due) << c.total << " " << c.free;
}

// On 500 GB, five percent is 25 GB, so every free amount here is short. Warned one day ago at 10
// GB: the same 10 GB and a 4 GB drop to 6 GB stay quiet, while a 5 GB drop to 5 GB warns again.
TEST(ReminderRulesTest, ALowDiskWarningRepeatsAfterThreeDaysOrAFurtherDrop)
{
    Stored warned;
    warned.lastLowWarn = kNow - 86'400;
    warned.freeAtWarn = 10 * kGB;
    EXPECT_FALSE(lowDiskDue({500 * kGB, 10 * kGB}, warned, kNow));
    EXPECT_FALSE(lowDiskDue({500 * kGB, 6 * kGB}, warned, kNow));
    EXPECT_TRUE(lowDiskDue({500 * kGB, 5 * kGB}, warned, kNow));
    warned.lastLowWarn = kNow - kRepeatSeconds;
    // Three days on, again, even though space grew, while still short.
    EXPECT_TRUE(lowDiskDue({500 * kGB, 12 * kGB}, warned, kNow));
}

// Each step changes one stored time. With a scan yesterday, a weekly notice 30 days old is not
// enough. Without a scan, firstLaunch a week back is the reference, but a weekly notice three days
// old still holds the next one off until a full week has passed.
TEST(ReminderRulesTest, TheWeeklyReminderCountsFromTheLastScanElseTheFirstLaunch)
{
    Stored stored;
    EXPECT_FALSE(weeklyDue(stored, kNow)); // nothing stored: the reference is now
    stored.firstLaunch = kNow - kWeekSeconds;
    EXPECT_TRUE(weeklyDue(stored, kNow));
    stored.lastScan = kNow - 86'400; // scanned yesterday
    stored.lastWeekly = kNow - 30 * 86'400.0;
    EXPECT_FALSE(weeklyDue(stored, kNow));
    stored.lastScan.reset();
    stored.lastWeekly = kNow - 3 * 86'400.0;
    EXPECT_FALSE(weeklyDue(stored, kNow));
    stored.lastWeekly = kNow - kWeekSeconds;
    EXPECT_TRUE(weeklyDue(stored, kNow));
}

// Zero, negative and non-numeric stored values all read back as absent rather than as times or
// sizes.
TEST(ReminderRulesTest, OnlyPositiveTimesCount)
{
    TempTree tree;
    Defaults defaults(tree.path(QStringLiteral("d.ini")));
    defaults.set(Key::lastScan, 0.0);
    defaults.set(Key::lastWeekly, -5.0);
    defaults.set(Key::freeAtWarn, QStringLiteral("lots"));
    const Stored stored = Stored::read(Settings(defaults));
    EXPECT_FALSE(stored.lastScan.has_value());
    EXPECT_FALSE(stored.lastWeekly.has_value());
    EXPECT_FALSE(stored.freeAtWarn.has_value());
}

class RemindersTest : public ShellTest {
protected:
    struct Post {
        QString key;
        QString title;
        QString body;
    };

    // The lambdas capture this, so changes to m_accept, m_volume and m_now after construction are
    // seen by the next check.
    std::unique_ptr<Reminders> reminders()
    {
        return std::make_unique<Reminders>(
            Settings(*m_defaults),
            [this](const QString& key, const QString& title, const QString& body, Notifier::Posted posted) {
                m_posts.append({key, title, body});
                // Any id means the service accepted the notice; nullopt means it refused.
                posted(m_accept ? std::optional<quint32>(7) : std::nullopt);
            },
            [this] { return m_volume; }, [this] { return m_now; });
    }

    QList<Post> m_posts;
    bool m_accept = true;
    // 500 GB total and nothing free, so the disk is always short and the low-disk rule alone never
    // holds a notice back.
    Volume::Space m_volume{500 * kGB, 0};
};

TEST_F(RemindersTest, WithBothSwitchesOffNothingIsPostedOrWritten)
{
    auto r = reminders();
    // A first launch near the epoch makes a weekly notice long overdue, so only the switches can
    // be keeping it back.
    m_defaults->set(Prefs::Key::firstLaunch, 1.0);
    r->check(m_now);
    EXPECT_TRUE(m_posts.isEmpty());
    EXPECT_FALSE(m_defaults->hasStoredValue(Key::lastLowWarn));
    EXPECT_FALSE(m_defaults->hasStoredValue(Key::lastWeekly));
}

TEST_F(RemindersTest, PostsBothNoticesAndRemembersOnlyWhatWasPosted)
{
    m_defaults->set(Key::lowDisk, true);
    m_defaults->set(Key::weekly, true);
    m_defaults->set(Prefs::Key::firstLaunch, 1.0);
    auto r = reminders();

    // Both notices are still handed to the poster, but nothing is stored, so the next check posts
    // them again.
    m_accept = false; // the notification service refused
    r->check(m_now);
    ASSERT_EQ(m_posts.size(), 2);
    EXPECT_FALSE(m_defaults->hasStoredValue(Key::lastLowWarn));
    EXPECT_FALSE(m_defaults->hasStoredValue(Key::freeAtWarn));
    EXPECT_FALSE(m_defaults->hasStoredValue(Key::lastWeekly));

    m_accept = true;
    r->check(m_now);
    ASSERT_EQ(m_posts.size(), 4);
    EXPECT_EQ(m_posts.at(2).key, QStringLiteral("low-disk"));
    EXPECT_EQ(m_posts.at(2).title, QStringLiteral("Your computer is running out of space"));
    EXPECT_EQ(m_posts.at(2).body,
              QStringLiteral("0 KB free. Shall we see what can go? Nothing leaves unless you choose it."));
    EXPECT_EQ(m_posts.at(3).key, QStringLiteral("weekly"));
    // Stored times are seconds since the epoch as a double, taken from m_now's milliseconds
    // divided by 1000.
    const double seconds = double(m_now.toMSecsSinceEpoch()) / 1000.0;
    EXPECT_EQ(m_defaults->doubleValue(Key::lastLowWarn), seconds);
    // The free bytes at the warning are kept, here 0, as the base for the "further drop" rule.
    EXPECT_EQ(m_defaults->integer(Key::freeAtWarn), 0);
    EXPECT_EQ(m_defaults->doubleValue(Key::lastWeekly), seconds);

    // Remembered: the next check posts nothing.
    r->check(m_now);
    EXPECT_EQ(m_posts.size(), 4);
}

TEST_F(RemindersTest, TheTextsSayComputerInBothLanguages)
{
    setLanguage("es");
    EXPECT_EQ(Nudges::weeklyText().title, QStringLiteral("¿Revisamos tu equipo?"));
    EXPECT_EQ(Nudges::lowDiskText(0).title, QStringLiteral("Tu equipo se está quedando sin espacio"));
    setLanguage("en");
    EXPECT_EQ(Nudges::weeklyText(),
              (Nudges::Texts{QStringLiteral("Shall we check your computer?"),
                             QStringLiteral("It's been a week. I'll only show you what I find; you choose.")}));
}

// An empty desktop entry name keeps Reminders from starting; any non-empty one starts it.
TEST_F(RemindersTest, StaysIdleWithoutADesktopEntry)
{
    auto r = reminders();
    r->start(QString());
    EXPECT_FALSE(r->started());
    r->start(QStringLiteral("tovalin"));
    EXPECT_TRUE(r->started());
}

} // namespace
