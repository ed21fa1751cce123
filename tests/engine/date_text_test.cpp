/*
 * Checks that DateText::relative names the gap between two instants in its largest non-zero
 * calendar unit. It reads as "ago" when the first instant is earlier and "in" when it is later, in
 * both English and Spanish. The time zone is pinned with ScopedTimeZone because the inputs are
 * parsed as local times. Text::LanguagePin picks the language for each call.
 */
#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"
#include "scoped_time_zone.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

namespace {

struct RelativeCase {
    const char* when;
    const char* now;
    const char* english;
    const char* spanish;
};

// ISO text without an offset parses as local time, which is why the zone is pinned.
QDateTime local(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

TEST(DateTextRelative, largestNonZeroCalendarUnitBothWaysInBothLanguages)
{
    // A POSIX zone string with zero offset, so no daylight shift can move the calendar units.
    const ScopedTimeZone zone("UTC0");
    // Calendar units decide, not elapsed time. 23:00 to 01:00 next day is 2 hours, not a day. 14
    // November to 13 December is 29 days, a month short of whole, so 29/7 gives 4 weeks. 90
    // seconds ahead gives 1 minute, and a gap under a second either way reads as 0 seconds ago.
    const RelativeCase cases[] = {
        {"2026-10-13T10:00:00", "2026-12-13T10:00:00", "2 months ago", "hace 2 meses"},
        {"2026-12-16T10:00:00", "2026-12-13T10:00:00", "in 3 days", "dentro de 3 días"},
        {"2026-12-12T10:00:00", "2026-12-13T10:00:00", "1 day ago", "hace 1 día"},
        {"2026-12-12T23:00:00", "2026-12-13T01:00:00", "2 hours ago", "hace 2 horas"},
        {"2026-11-30T10:00:00", "2026-12-13T10:00:00", "1 week ago", "hace 1 semana"},
        {"2026-11-29T10:00:00", "2026-12-13T10:00:00", "2 weeks ago", "hace 2 semanas"},
        // A month not yet whole on the calendar stays in weeks.
        {"2026-11-14T10:00:00", "2026-12-13T10:00:00", "4 weeks ago", "hace 4 semanas"},
        {"2024-12-13T10:00:00", "2026-12-13T10:00:00", "2 years ago", "hace 2 años"},
        {"2025-12-14T10:00:00", "2026-12-13T10:00:00", "11 months ago", "hace 11 meses"},
        {"2027-12-13T10:00:00", "2026-12-13T10:00:00", "in 1 year", "dentro de 1 año"},
        {"2026-12-13T10:01:30", "2026-12-13T10:00:00", "in 1 minute", "dentro de 1 minuto"},
        {"2026-12-13T09:59:59", "2026-12-13T10:00:00", "1 second ago", "hace 1 segundo"},
        // Now, or a moment ahead of it, is never in the future.
        {"2026-12-13T10:00:00", "2026-12-13T10:00:00", "0 seconds ago", "hace 0 segundos"},
        {"2026-12-13T10:00:00.400", "2026-12-13T10:00:00", "0 seconds ago", "hace 0 segundos"},
        {"2026-12-13T09:59:59.600", "2026-12-13T10:00:00", "0 seconds ago", "hace 0 segundos"},
        {"2026-12-13T10:00:01", "2026-12-13T10:00:00", "in 1 second", "dentro de 1 segundo"},
    };
    for (const RelativeCase& c : cases) {
        SCOPED_TRACE(c.when);
        {
            // The inner block releases the English pin before the Spanish one is made; false
            // selects English.
            const Text::LanguagePin english(false);
            EXPECT_EQ(DateText::relative(local(c.when), local(c.now)).toStdString(), c.english);
        }
        const Text::LanguagePin spanish(true);
        EXPECT_EQ(DateText::relative(local(c.when), local(c.now)).toStdString(), c.spanish);
    }
}
