#pragma once

#include "engine/quarantine/quarantine.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

// What the quarantine screen shows, from the model's values: pure functions,
// in the language in force. Row dates are in `locale` (the system's), not the
// app's language.
namespace QuarantineRows {

// How many names the names line shows before " …".
inline constexpr int kNamesShown = 4;

struct Row {
    QString id;
    QString count;  // "3 items · 1.2 MB"
    QString dates;  // "Cleaned … · deleted …"
    QString names;  // the first four names, one line
    qint64 bytes = 0;
    bool busy = false; // a restore or purge works on it: its buttons are off
    QString work;      // while busy, what is being done: "Putting back…" or "Freeing…"
    bool operator==(const Row&) const = default;
};

[[nodiscard]] qint64 size(const Quarantine::Batch& batch);
// The day it goes: its date plus its days (7 when it has none), reckoned in
// double as the expiry purge does; none when that is not a date a clock can
// hold (days not finite, or far beyond any calendar).
[[nodiscard]] std::optional<QDateTime> expiry(const Quarantine::Batch& batch);
[[nodiscard]] QString countLine(const Quarantine::Batch& batch);
[[nodiscard]] QString datesLine(const Quarantine::Batch& batch, const QLocale& locale);
// The last path components of the first four entries, " · " between, " …"
// after when more follow; line breaks and tabs become spaces.
[[nodiscard]] QString namesLine(const Quarantine::Batch& batch);
// `restoring`: those of the busy batches being put back; the others are being freed.
[[nodiscard]] Row row(const Quarantine::Batch& batch, const QSet<QString>& busy, const QLocale& locale,
                      const QSet<QString>& restoring = {});
[[nodiscard]] QString puttingBack();
[[nodiscard]] QString freeing();

[[nodiscard]] QString title();
[[nodiscard]] QString subtitle(int days);
[[nodiscard]] QString pill(qint64 quarantined);
[[nodiscard]] QString emptyText();
[[nodiscard]] QString note();
[[nodiscard]] QString freeAllButton(qint64 quarantined);
[[nodiscard]] QString putBack();
[[nodiscard]] QString freeNow();
// What a screen reader hears for a batch's two buttons: every batch has them,
// so each names the batch by its items ("Put back a, b").
[[nodiscard]] QString putBackBatch(const Quarantine::Batch& batch);
[[nodiscard]] QString freeNowBatch(const Quarantine::Batch& batch);
// The dialogs: "Free {bytes} for good?", the message and their buttons.
[[nodiscard]] QString freeTitle(qint64 bytes);
[[nodiscard]] QString freeMessage();
[[nodiscard]] QString freeOne();
[[nodiscard]] QString freeAll();

} // namespace QuarantineRows
