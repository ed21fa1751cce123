#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>

// Dates as the user reads them, in the app's language.
namespace DateText {

// The day in abbreviated style, without the time ("Dec 3, 2026" /
// "3 dic 2026"), in local time.
[[nodiscard]] QString abbreviated(const QDateTime& when);

// `day` abbreviated in `locale`: "MMM d, yyyy" in English, "d MMM yyyy" in
// any other language.
[[nodiscard]] QString abbreviated(QDate day, const QLocale& locale);

// `when` in local time, abbreviated in `locale`, with the short time (hours
// and minutes) after the day when `withTime` ("Mar 1, 2026, 10:00 AM" /
// "1 mar 2026, 10:00").
[[nodiscard]] QString abbreviated(const QDateTime& when, const QLocale& locale, bool withTime);

// `when` told from `now` in the language in force, by the largest calendar
// unit that is not zero ("2 months ago" / "hace 2 meses", "in 3 days" /
// "dentro de 3 días"). Always numeric: never "yesterday" or "last week".
[[nodiscard]] QString relative(const QDateTime& when, const QDateTime& now);

// The day of `when` in local time with its full month name and year, as
// `locale` writes its long date but without the weekday ("December 3, 2026",
// "3 de diciembre de 2026").
[[nodiscard]] QString dayMonthYear(const QDateTime& when, const QLocale& locale);

} // namespace DateText
