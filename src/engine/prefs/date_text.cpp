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
