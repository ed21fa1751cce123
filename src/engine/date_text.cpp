/*
 * Formats a moment as a calendar date in local time: day first in Spanish, and US English month
 * first otherwise.
 */
#include "engine/date_text.h"

#include "engine/text.h"

#include <QtCore/QLocale>

QString DateText::abbreviated(const QDateTime& when)
{
    const QDate day = when.toLocalTime().date();
    if (Text::isSpanish())
        return QLocale(QLocale::Spanish).toString(day, QStringLiteral("d MMM yyyy"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}
