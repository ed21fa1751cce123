#include "engine/prefs/date_text.h"

#include "engine/prefs/text.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

QString DateText::abbreviated(const QDateTime& when)
{
    const QDate day = when.toLocalTime().date();
    return abbreviated(day, Text::isSpanish() ? QLocale(QLocale::Spanish) : QLocale(QLocale::English, QLocale::UnitedStates));
}

QString DateText::abbreviated(QDate day, const QLocale& locale)
{
    const bool english = locale.language() == QLocale::English;
    return locale.toString(day, english ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy"));
}

QString DateText::abbreviated(const QDateTime& when, const QLocale& locale, bool withTime)
{
    const QDateTime local = when.toLocalTime();
    const QString day = abbreviated(local.date(), locale);
    if (!withTime)
        return day;
    // A short time names hours and minutes; some locales' (the C locale's
    // among them) add seconds, which only clutter a date.
    static const QRegularExpression seconds(QStringLiteral("[:.]s{1,2}"));
    const QString format = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return day + QStringLiteral(", ") + locale.toString(local.time(), format);
}

namespace {

struct Unit {
    Text::Pair one;
    Text::Pair many;
};

} // namespace

QString DateText::relative(const QDateTime& when, const QDateTime& now)
{
    // Now itself, and anything less than a whole second ahead of it (two
    // clocks read a moment apart), is past: "0 seconds ago", never "in 0
    // seconds".
    const bool past = now.secsTo(when) <= 0;
    const QDateTime from = (past ? when : now).toLocalTime();
    const QDateTime to = (past ? now : when).toLocalTime();

    // Each unit is counted by the calendar (months of 28 to 31 days, years of
    // 365 or 366): a first guess from the dates, lowered while it overshoots.
    int y = qMax(0, to.date().year() - from.date().year());
    while (y > 0 && from.addYears(y) > to)
        --y;
    const QDateTime afterYears = from.addYears(y);
    int m = 0;
    if (y == 0) {
        m = qMax(0, (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month());
        while (m > 0 && from.addMonths(m) > to)
            --m;
    }
    const QDateTime afterMonths = afterYears.addMonths(m);
    qint64 days = 0;
    if (y == 0 && m == 0) {
        days = qMax<qint64>(0, afterMonths.date().daysTo(to.date()));
        while (days > 0 && afterMonths.addDays(days) > to)
            --days;
    }
    const qint64 seconds = qMax<qint64>(0, afterMonths.addDays(days).secsTo(to));

    static constexpr Unit kYear{{"1 year", "1 año"}, {"%1 years", "%1 años"}};
    static constexpr Unit kMonth{{"1 month", "1 mes"}, {"%1 months", "%1 meses"}};
    static constexpr Unit kWeek{{"1 week", "1 semana"}, {"%1 weeks", "%1 semanas"}};
    static constexpr Unit kDay{{"1 day", "1 día"}, {"%1 days", "%1 días"}};
    static constexpr Unit kHour{{"1 hour", "1 hora"}, {"%1 hours", "%1 horas"}};
    static constexpr Unit kMinute{{"1 minute", "1 minuto"}, {"%1 minutes", "%1 minutos"}};
    static constexpr Unit kSecond{{"1 second", "1 segundo"}, {"%1 seconds", "%1 segundos"}};

    const auto amount = [](qint64 n, const Unit& unit) { return Text::count(n, unit.one, unit.many); };
    QString text;
    if (y > 0)
        text = amount(y, kYear);
    else if (m > 0)
        text = amount(m, kMonth);
    else if (days >= 7)
        text = amount(days / 7, kWeek);
    else if (days > 0)
        text = amount(days, kDay);
    else if (seconds >= 3600)
        text = amount(seconds / 3600, kHour);
    else if (seconds >= 60)
        text = amount(seconds / 60, kMinute);
    else
        text = amount(seconds, kSecond);

    if (past)
        return Text::pick(u"%1 ago"_s, u"hace %1"_s).arg(text);
    return Text::pick(u"in %1"_s, u"dentro de %1"_s).arg(text);
}

QString DateText::dayMonthYear(const QDateTime& when, const QLocale& locale)
{
    // The locale's long format names the weekday ("dddd, MMMM d, yyyy");
    // drop it with the separators that tie it to the rest.
    QString format = locale.dateFormat(QLocale::LongFormat);
    const qsizetype weekday = format.indexOf(QStringLiteral("dddd"));
    if (weekday >= 0) {
        qsizetype end = weekday + 4;
        while (end < format.size() && (format.at(end) == u',' || format.at(end).isSpace()))
            ++end;
        qsizetype start = weekday;
        while (start > 0 && (format.at(start - 1) == u',' || format.at(start - 1).isSpace()))
            --start;
        format.remove(start, end - start);
    }
    format = format.trimmed();
    if (format.isEmpty())
        format = QStringLiteral("d MMMM yyyy");
    return locale.toString(when.toLocalTime().date(), format);
}
