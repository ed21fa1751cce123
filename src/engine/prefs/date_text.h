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

// `when` in local time, abbreviated in `locale`, with the short time after
// the day when `withTime` ("Mar 1, 2026, 10:00 AM" / "1 mar 2026, 10:00").
[[nodiscard]] QString abbreviated(const QDateTime& when, const QLocale& locale, bool withTime);

} // namespace DateText
