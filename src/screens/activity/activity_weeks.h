#pragma once

#include "engine/quarantine/activity_log.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// The activity screen's eight weeks and its figures, from the record's days:
// pure functions, in the language in force.
namespace ActivityWeeks {

struct Week {
    QString label;
    qint64 bytes = 0;
    bool operator==(const Week&) const = default;
};

static constexpr int kCount = 8;

// The last eight ISO weeks in local time, oldest first, the current one last.
// A day belongs to the week of its ISO year and week number; keys that are not
// "yyyy-MM-dd" are left out, negative amounts count 0 and sums saturate. The
// current week reads "This week", the others their Monday ("Mar 2" / "2 mar").
[[nodiscard]] QList<Week> weeks(const QList<ActivityLog::Day>& days, const QDateTime& now);

// a + b, held at the largest qint64 instead of wrapping; negatives count 0.
[[nodiscard]] qint64 saturatedAdd(qint64 a, qint64 b);

// The streak tile's value: "3 wk" / "3 sem.", the same word for every count.
[[nodiscard]] QString streak(int weeks);

} // namespace ActivityWeeks
