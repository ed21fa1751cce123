#pragma once

#include "platform/system_locale.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

class Defaults;

// The record of the space actually freed (by purges), day by day, kept in the
// user defaults under "activity_v1" as a compact JSON array of
// {"day": "yyyy-MM-dd", "bytes": n}, oldest first, at most 400 days.
// Holds no copy: every read decodes the stored value afresh. `record` is a
// read-modify-write: call it from one thread only (the main thread).
class ActivityLog {
public:
    struct Day {
        QString day; // local calendar day, "yyyy-MM-dd"
        qint64 bytes = 0;
        bool operator==(const Day&) const = default;
    };

    static constexpr int kMaxDays = 400;

    explicit ActivityLog(Defaults& defaults);

    [[nodiscard]] QString key() const;

    // In stored order; empty when nothing or something unreadable is stored.
    [[nodiscard]] QList<Day> days() const;
    [[nodiscard]] qint64 total() const;
    // Adds bytes (when positive) to the local day of `on`.
    void record(qint64 bytes, const QDateTime& on);
    // Consecutive ISO weeks ending with this one (or, when this week has
    // nothing yet, with the last one) in which something was recorded.
    [[nodiscard]] int weekStreak(const QDateTime& now) const;

    // The local calendar day of a moment, "yyyy-MM-dd" in ASCII digits.
    [[nodiscard]] static QString dayKey(const QDateTime& date);
    // The start of the local day a key names; absent when it doesn't parse.
    [[nodiscard]] static std::optional<QDateTime> date(const QString& key);
    // A day as people say it: "Today" / "Hoy", "Yesterday" / "Ayer", else the
    // date abbreviated in `locale` (the system's, not the app's language). A
    // key that doesn't parse comes back unchanged.
    [[nodiscard]] static QString spoken(const Day& day, QDate today, const QLocale& locale = SystemLocale::current());

private:
    Defaults& m_defaults;
};
