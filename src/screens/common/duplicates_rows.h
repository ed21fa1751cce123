#pragma once

#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/file_kind.h"
#include "platform/system_locale.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What the duplicates view shows, from the sets and a selection: pure
// functions, so the view only lays them out.
namespace DuplicatesRows {

// At most this many cards are built; the marks still cover every set.
inline constexpr qsizetype kMaxCards = 200;

enum class Order { Space, Name, Kind };

[[nodiscard]] const QList<Order>& orders();
[[nodiscard]] QString rawValue(Order order);
[[nodiscard]] std::optional<Order> orderFrom(const QString& raw);
[[nodiscard]] QString title(Order order);

// A set's kind is its kept file's.
[[nodiscard]] FileKind kindOf(const DuplicateSet& set);
// What removing every copy frees: bytesEach × (files − 1), saturated.
[[nodiscard]] qint64 saving(const DuplicateSet& set);
// The savings of every set, saturated.
[[nodiscard]] qint64 totalSaving(const QList<DuplicateSet>& sets);

// The sets of `kind` (all when empty), stably sorted by `order`.
[[nodiscard]] QList<DuplicateSet> shown(const QList<DuplicateSet>& all, std::optional<FileKind> kind, Order order);
// The copies (never a kept file) of `sets`, set after set.
[[nodiscard]] QStringList copies(const QList<DuplicateSet>& sets);
[[nodiscard]] qsizetype markedCount(const QStringList& paths, const QSet<QString>& selection);
// `selection` with every path of `copies` added (on) or removed.
[[nodiscard]] QSet<QString> withMarks(QSet<QString> selection, const QStringList& copies, bool on);

struct Chip {
    std::optional<FileKind> kind; // empty: "All"
    qsizetype count = 0;
};
// "All", then one chip per kind present, in the kinds' declared order.
[[nodiscard]] QList<Chip> chips(const QList<DuplicateSet>& all);
// The symbol of a kind's chip (also the file icon's fallback).
[[nodiscard]] QString symbol(FileKind kind);

namespace Texts {
[[nodiscard]] QString empty();
[[nodiscard]] QString title(qsizetype sets);
[[nodiscard]] QString line(qint64 bytes);
[[nodiscard]] QString markEvery();
[[nodiscard]] QString allMarked();
[[nodiscard]] QString unmark();
[[nodiscard]] QString all();
[[nodiscard]] QString more(qsizetype hidden);
// The card's second line: "Image · 2 MB each · 3 identical".
[[nodiscard]] QString cardLine(const DuplicateSet& set);
[[nodiscard]] QString frees(qint64 bytes);
// "2 marked" / "2 marcadas"; empty for none.
[[nodiscard]] QString marked(qsizetype count);
[[nodiscard]] QString preview();
[[nodiscard]] QString keepThis();
// What a screen reader hears for a copy's box and buttons:
// each names the file it acts on, "Keep this one: a.jpg in Downloads" (the
// copies of a set often share their name: the folder tells them apart).
[[nodiscard]] QString fileIn(const QString& file, const QString& folder);
[[nodiscard]] QString keepThisFile(const QString& file, const QString& folder);
[[nodiscard]] QString showFile(const QString& file, const QString& folder);
[[nodiscard]] QString keepThisTip();
[[nodiscard]] QString show();
[[nodiscard]] QString showTip();
[[nodiscard]] QString copyBadge();
[[nodiscard]] QString keepBadge();
// The row's second line: the status, then " · modified {date}" when the
// modification time could be read.
[[nodiscard]] QString subtitle(bool isKeep, DuplicateSet::KeepReason reason, bool marked, qint64 bytesEach,
                               const std::optional<QDateTime>& modified, const QLocale& system = SystemLocale::current());
} // namespace Texts

} // namespace DuplicatesRows
