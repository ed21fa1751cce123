/*
 * Checks the per-day byte log: record() adds bytes to a day keyed by the local calendar, and
 * days(), total() and weekStreak() read back the list stored under activity_v1 in a Defaults file.
 * The tests read and write that stored value directly, so the JSON form, the 400-day cap and the
 * handling of malformed values are pinned along with the API. A last test, outside the fixture,
 * checks how spoken() words a day from the language preference and a given locale.
 */
#include "engine/quarantine/activity_log.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/prefs.h"

#include "platform/defaults.h"
#include "scoped_time_zone.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

// Local time two hours east of UTC for the life of the fixture.
class ActivityLogTest : public ::testing::Test {
protected:
    // Declared first, so the zone is in force before the log is built and stays until every later
    // member is gone.
    ScopedTimeZone m_zone{"XST-2"};

    // A wall-clock time in the scoped zone, at noon unless an hour is given.
    static QDateTime local(int y, int m, int d, int h = 12, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
    }

    // Built in this order because each member takes the one before it: the defaults file lives in
    // the tree, and the log reads and writes those defaults.
    TempTree t;
    Defaults defaults{t.path("defaults.ini")};
    ActivityLog log{defaults};
};

TEST_F(ActivityLogTest, twoPurgesOnOneDayAddUp)
{
    log.record(100, local(2026, 3, 14, 9));
    // Zero and negative amounts leave the day unchanged: 100 + 0 − 5 + 50 would be 145, but the
    // expected sum is 150.
    log.record(0, local(2026, 3, 14, 10));
    log.record(-5, local(2026, 3, 14, 10));
    // One minute before local midnight still falls on the 14th.
    log.record(50, local(2026, 3, 14, 23, 59));
    EXPECT_EQ(log.days(), (QList<ActivityLog::Day>{{"2026-03-14", 150}}));
    EXPECT_EQ(log.total(), 150);
    // The stored form is a compact JSON array with one object per day, keys in alphabetical order.
    EXPECT_EQ(defaults.data("activity_v1"), QByteArray(R"([{"bytes":150,"day":"2026-03-14"}])"));
}

TEST_F(ActivityLogTest, justAfterLocalMidnightIsANewDayWhileUtcIsNot)
{
    // 21:59 UTC is 23:59 in the scoped zone and 22:01 UTC is 00:01 the next day, so the records
    // land on the 14th and 15th although both are the 14th in UTC.
    const QDateTime before = QDateTime(QDate(2026, 3, 14), QTime(21, 59), Qt::UTC);
    const QDateTime after = QDateTime(QDate(2026, 3, 14), QTime(22, 1), Qt::UTC);
    log.record(1, before);
    log.record(2, after);
    EXPECT_EQ(log.days(), (QList<ActivityLog::Day>{{"2026-03-14", 1}, {"2026-03-15", 2}}));
    // date() turns only the ISO key back into local midnight; a day-first form gives nullopt.
    EXPECT_EQ(ActivityLog::date("2026-03-15"), local(2026, 3, 15, 0));
    EXPECT_EQ(ActivityLog::date("15/03/2026"), std::nullopt);
}

TEST_F(ActivityLogTest, dayKeysUseAsciiDigitsWhateverTheLocale)
{
    // The default locale uses non-ASCII digits only around the call and is restored before the
    // check, so a failed expectation cannot leave it set for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString key = ActivityLog::dayKey(local(2026, 3, 14));
    QLocale::setDefault(saved);
    EXPECT_EQ(key, "2026-03-14");
}

TEST_F(ActivityLogTest, keepsTheLast400Days)
{
    // 399 days already stored, then two more recorded: the first goes.
    const QDate first(2025, 1, 1);
    // The stored objects put day before bytes, the reverse of what the log writes, so reading must
    // not depend on key order.
    QByteArray stored = "[";
    for (int i = 0; i < 399; ++i)
        stored += (i ? "," : "") + QStringLiteral(R"({"day":"%1","bytes":1})").arg(first.addDays(i).toString(Qt::ISODate)).toUtf8();
    defaults.set("activity_v1", stored + "]");
    // 2025-01-01 plus 399 days is 2026-02-04; an hour past its local midnight keeps it on that
    // day, giving 400 days.
    log.record(1, first.addDays(399).startOfDay().addSecs(3600));
    EXPECT_EQ(log.days().size(), 400);
    // 2026-02-05 would make 401 days, so the oldest, 2025-01-01, goes and the list starts on
    // 2025-01-02.
    log.record(1, first.addDays(400).startOfDay().addSecs(3600));
    const auto days = log.days();
    EXPECT_EQ(days.size(), 400);
    EXPECT_EQ(days.first().day, "2025-01-02");
    EXPECT_EQ(days.last().day, "2026-02-05");
}

TEST_F(ActivityLogTest, weekStreakCountsIsoWeeksBackFromThisOrLastWeek)
{
    const QDateTime wednesday = local(2026, 3, 11); // ISO week 202611
    struct Case {
        const char* name;
        QList<QDateTime> recorded;
        QDateTime now;
        int streak;
    };
    // A streak counts consecutive ISO weeks ending in the current week or the one before, so two
    // earlier weeks still give 2 while a lone week three back gives 0. 2025-12-29 is the Monday of
    // ISO week 1 of 2026 and 2026-01-05 that of week 2, so the year boundary does not break the
    // run.
    const QList<Case> cases{
        {"this week and the two before", {wednesday, wednesday.addDays(-7), wednesday.addDays(-14)}, wednesday, 3},
        {"only the two weeks before", {wednesday.addDays(-7), wednesday.addDays(-14)}, wednesday, 2},
        {"only three weeks ago", {wednesday.addDays(-21)}, wednesday, 0},
        {"a gap breaks it", {wednesday, wednesday.addDays(-14)}, wednesday, 1},
        {"across the turn of the year", {local(2025, 12, 29), local(2026, 1, 5)}, local(2026, 1, 6), 2},
        {"nothing", {}, wednesday, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stored list keeps one case's records out of the next; the same log object
        // then sees the empty state.
        defaults.remove("activity_v1");
        for (const QDateTime& when : c.recorded)
            log.record(1, when);
        EXPECT_EQ(log.weekStreak(c.now), c.streak);
    }
}

TEST_F(ActivityLogTest, garbageReadsAsEmptyAndTheNextRecordReplacesIt)
{
    // Each value is wrong at a different level: not JSON, an object instead of an array, bytes as
    // a string or a fraction, a numeric day, a bare number element, and values that are not byte
    // arrays.
    const QList<QVariant> garbage{
        QByteArray("not json"), QByteArray(R"({"day":"2026-03-14","bytes":1})"),
        QByteArray(R"([{"day":"2026-03-14","bytes":"1"}])"), QByteArray(R"([{"day":3,"bytes":1}])"),
        QByteArray(R"([{"day":"2026-03-14","bytes":1.5}])"), QByteArray(R"([1])"), QStringLiteral("text"), 42,
    };
    for (const QVariant& value : garbage) {
        SCOPED_TRACE(value.toString().toStdString());
        defaults.set("activity_v1", value);
        EXPECT_TRUE(log.days().isEmpty());
        EXPECT_EQ(log.total(), 0);
        EXPECT_EQ(log.weekStreak(local(2026, 3, 14)), 0);
        // Recording over a malformed value replaces it with a fresh one-day list.
        log.record(7, local(2026, 3, 14));
        EXPECT_EQ(log.days(), (QList<ActivityLog::Day>{{"2026-03-14", 7}}));
    }
}

TEST_F(ActivityLogTest, unparsableDayKeysCountInTheTotalButNotTheStreak)
{
    // The entry whose day is not an ISO date adds its 5 bytes to the total of 6 but has no week,
    // so only the 2026-03-14 entry makes the streak 1.
    defaults.set("activity_v1", QByteArray(R"([{"day":"someday","bytes":5},{"day":"2026-03-14","bytes":1}])"));
    EXPECT_EQ(log.total(), 6);
    EXPECT_EQ(log.weekStreak(local(2026, 3, 14)), 1);
}

} // namespace

TEST(ActivityDaySpoken, namesTodayAndYesterdayInTheLanguageAndOlderDaysInTheSystemLocale)
{
    TempTree t;
    auto defaults = std::make_shared<Defaults>(t.path("spoken.ini"));
    // spoken() takes the language from the standard Defaults, so a private file is installed here
    // and cleared at the end.
    Defaults::setStandard(defaults);
    const QDate today(2026, 3, 10);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    struct Case {
        const char* key;
        const char* language;
        const QLocale& locale;
        QString expected;
    };
    // A key that is no valid date is returned as written; Today and Yesterday follow the language
    // preference whatever locale is passed; older days take the wording of the passed locale.
    const Case cases[] = {
        {"2026-13-01", "en", english, QStringLiteral("2026-13-01")},
        {"yesterday", "es", spanish, QStringLiteral("yesterday")},
        {"2026-03-10", "en", english, QStringLiteral("Today")},
        {"2026-03-10", "es", english, QStringLiteral("Hoy")},
        {"2026-03-09", "en", spanish, QStringLiteral("Yesterday")},
        {"2026-03-09", "es", spanish, QStringLiteral("Ayer")},
        {"2026-02-28", "es", english, QStringLiteral("Feb 28, 2026")},
        {"2025-12-31", "en", spanish, spanish.toString(QDate(2025, 12, 31), QStringLiteral("d MMM yyyy"))},
    };
    for (const Case& c : cases) {
        defaults->set(Prefs::Key::language, QString::fromLatin1(c.language));
        EXPECT_EQ(ActivityLog::spoken({QString::fromLatin1(c.key), 1}, today, c.locale), c.expected)
            << c.key << ' ' << c.language;
    }
    // The spoken day and the quarantine's rows share one wording of a date.
    EXPECT_EQ(DateText::abbreviated(QDate(2026, 2, 28), english), QStringLiteral("Feb 28, 2026"));
    // Pins only that the Spanish form starts with the day number, leaving the month abbreviation
    // to the locale data.
    EXPECT_TRUE(spanish.toString(QDate(2025, 12, 31), QStringLiteral("d MMM yyyy")).startsWith(u'3'));
    // Clearing the standard Defaults keeps later tests from reading this file.
    Defaults::setStandard(nullptr);
}
