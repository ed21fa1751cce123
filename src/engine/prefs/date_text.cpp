#include "engine/prefs/date_text.h"

#include "engine/prefs/text.h"

#include <QtCore/QLocale>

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
    return day + QStringLiteral(", ") + locale.toString(local.time(), QLocale::ShortFormat);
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
