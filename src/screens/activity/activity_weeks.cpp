/*
 * Groups the activity log's daily byte counts by ISO week and lays out the last eight weeks,
 * oldest first, for the chart; the labels and the streak text follow the language in force.
 */
#include "screens/activity/activity_weeks.h"

#include "engine/prefs/text.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>

#include <algorithm>
#include <limits>

namespace {

// An ISO week as one number: its year times 100 plus its week.
int isoWeek(QDate date)
{
    // ISO year Y and week W give Y * 100 + W. Weeks never pass 53, so two weeks never share a key.
    // Using the ISO year keeps a day at the turn of the year in the week it belongs to.
    int year = 0;
    const int week = date.weekNumber(&year);
    return year * 100 + week;
}

QString mondayLabel(QDate day)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so this steps back 0 to 6 days; a Sunday steps
    // back 6.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    if (Text::isSpanish())
        return QLocale(QStringLiteral("es")).toString(monday, QStringLiteral("d MMM"));
    return QLocale(QStringLiteral("en")).toString(monday, QStringLiteral("MMM d"));
}

} // namespace

namespace ActivityWeeks {

qint64 saturatedAdd(qint64 a, qint64 b)
{
    a = std::max<qint64>(a, 0);
    b = std::max<qint64>(b, 0);
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Checking against kMax - b before adding avoids the overflow. For example, a = kMax - 5 and b
    // = 10 gives kMax.
    return a > kMax - b ? kMax : a + b;
}

QList<Week> weeks(const QList<ActivityLog::Day>& days, const QDateTime& now)
{
    QHash<int, qint64> byWeek;
    for (const ActivityLog::Day& day : days) {
        const QDate date = QDate::fromString(day.day, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        qint64& sum = byWeek[isoWeek(date)];
        sum = saturatedAdd(sum, day.bytes);
    }
    // Whole days, so a clock change inside the eight weeks moves nothing.
    const QDate today = now.toLocalTime().date();
    QList<Week> out;
    out.reserve(kCount);
    // k = 8 reaches 49 days back and k = 1 is today; each date stands for its whole ISO week, and
    // a week with no days reads 0.
    for (int k = kCount; k >= 1; --k) {
        const QDate date = today.addDays(-7 * (k - 1));
        const QString label = k == 1 ? Text::pick("This week", "Esta semana") : mondayLabel(date);
        out.append({label, byWeek.value(isoWeek(date), 0)});
    }
    return out;
}

QString streak(int weeks)
{
    return Text::pick("%1 wk", "%1 sem.").arg(weeks);
}

} // namespace ActivityWeeks
