/*
 * Keeps a day-by-day tally of freed bytes in a Defaults store as a compact JSON array, decoding
 * the stored value on every read. `record` reads the list, adds to a matching day or appends a new
 * one, drops entries from the front beyond `kMaxDays` and writes the whole list back. `total` and
 * `weekStreak` work from the same decoded list. Day keys are local calendar dates, and `date` and
 * `spoken` turn a key back into a moment or a phrase.
 */
#include "engine/quarantine/activity_log.h"

#include "engine/prefs/date_text.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "platform/defaults.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <limits>

namespace {

// ISO 8601 week number, yearForWeekOfYear × 100 + weekOfYear: 29 Dec 2025 is 202601.
int isoWeek(const QDate& date)
{
    int year = 0;
    const int week = date.weekNumber(&year);
    return year * 100 + week;
}

std::optional<QList<ActivityLog::Day>> decode(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    // `toInteger` returns this default for a fractional or out-of-range number, so such a value
    // fails the whole decode.
    constexpr qint64 kNotInteger = std::numeric_limits<qint64>::min();
    QList<ActivityLog::Day> out;
    for (const QJsonValue& value : doc.array()) {
        // A single malformed element rejects the entire array, not just that element.
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject o = value.toObject();
        const QJsonValue day = o.value(QLatin1String("day"));
        const QJsonValue bytes = o.value(QLatin1String("bytes"));
        if (!day.isString() || !bytes.isDouble())
            return std::nullopt;
        const qint64 n = bytes.toInteger(kNotInteger);
        if (n == kNotInteger)
            return std::nullopt;
        out.append({day.toString(), n});
    }
    return out;
}

QByteArray encode(const QList<ActivityLog::Day>& days)
{
    QJsonArray array;
    for (const ActivityLog::Day& d : days)
        array.append(QJsonObject{{QStringLiteral("day"), d.day}, {QStringLiteral("bytes"), d.bytes}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

ActivityLog::ActivityLog(Defaults& defaults)
    : m_defaults(defaults)
{
}

QString ActivityLog::key() const
{
    return Prefs::Key::activity;
}

QList<ActivityLog::Day> ActivityLog::days() const
{
    const auto data = m_defaults.data(key());
    if (!data)
        return {};
    // Unreadable data reads as empty, so the next `record` writes back a list holding only its own
    // day.
    return decode(*data).value_or(QList<Day>{});
}

qint64 ActivityLog::total() const
{
    qint64 sum = 0;
    for (const Day& d : days())
        sum += d.bytes;
    return sum;
}

void ActivityLog::record(qint64 bytes, const QDateTime& on)
{
    if (bytes < 1)
        return;
    QList<Day> list = days();
    const QString k = dayKey(on);
    const auto same = std::find_if(list.begin(), list.end(), [&](const Day& d) { return d.day == k; });
    // Only the first matching day grows: if the list ends with {"2025-03-01", 100}, recording 50
    // on that local day makes it 150.
    if (same != list.end())
        same->bytes += bytes;
    else
        list.append({k, bytes});
    // With 401 entries, one is removed at index 0, the front of the list.
    if (list.size() > kMaxDays)
        list.remove(0, list.size() - kMaxDays);
    m_defaults.set(key(), encode(list));
}

int ActivityLog::weekStreak(const QDateTime& now) const
{
    QSet<int> weeks;
    for (const Day& d : days()) {
        if (const auto start = date(d.day))
            weeks.insert(isoWeek(start->date()));
    }
    QDate cursor = now.toLocalTime().date();
    // If this week has nothing yet, counting starts from last week, so a streak isn't shown as
    // broken before this week's first purge.
    if (!weeks.contains(isoWeek(cursor)))
        cursor = cursor.addDays(-7);
    int count = 0;
    // Stepping back 7 days from any weekday always lands in the previous ISO week, so no week is
    // skipped or counted twice.
    while (weeks.contains(isoWeek(cursor))) {
        ++count;
        cursor = cursor.addDays(-7);
    }
    return count;
}

QString ActivityLog::dayKey(const QDateTime& date)
{
    // Written digit by digit: a locale must never put its own digits here.
    const QDate d = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

std::optional<QDateTime> ActivityLog::date(const QString& key)
{
    const QDate d = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    // `startOfDay` gives the first valid local time even on a day whose midnight falls in a
    // daylight-saving gap.
    return d.startOfDay(Qt::LocalTime);
}

QString ActivityLog::spoken(const Day& day, QDate today, const QLocale& locale)
{
    const std::optional<QDateTime> start = date(day.day);
    if (!start)
        return day.day;
    const QDate d = start->date();
    if (d == today)
        return Text::pick("Today", "Hoy");
    if (d == today.addDays(-1))
        return Text::pick("Yesterday", "Ayer");
    return DateText::abbreviated(d, locale);
}
