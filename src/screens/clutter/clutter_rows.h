#pragma once

#include "design/tokens/pose.h"
#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/loose_file.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What the clutter screen shows, from the model's values: pure functions.
namespace ClutterRows {

// The large and forgotten tabs list at most this many rows, with no closing line.
inline constexpr qsizetype kMaxRows = 200;

enum class Tab { Duplicates, Large, Forgotten };
[[nodiscard]] const QList<Tab>& tabs();
[[nodiscard]] QString rawValue(Tab tab);
[[nodiscard]] QString title(Tab tab);

enum class Body { Scanning, Start, Results };

struct State {
    bool scanning = false;
    bool done = false;
    bool anything = false; // duplicates, large or forgotten found
};
[[nodiscard]] Body body(const State& state);
[[nodiscard]] std::optional<Pose> pose(const State& state);

// The size of what is ticked: a large or forgotten file once (the first
// figure), a duplicate copy its set's bytesEach, a path in no list nothing;
// saturated.
[[nodiscard]] qint64 selectedBytes(const QSet<QString>& selected, const QList<LooseFile>& large,
                                   const QList<LooseFile>& forgotten, const QList<DuplicateSet>& duplicates);
// The same in two steps, so a screen builds the table when the lists change
// and a tick costs only the ticked paths.
using Sizes = QHash<QString, qint64>;
[[nodiscard]] Sizes sizes(const QList<LooseFile>& large, const QList<LooseFile>& forgotten,
                          const QList<DuplicateSet>& duplicates);
[[nodiscard]] qint64 selectedBytes(const Sizes& sizes, const QSet<QString>& selected);
// How many ticked paths the cloud drive holds; unreadable counts as not.
[[nodiscard]] int inICloud(const QSet<QString>& selected);
// The ticked paths in a steady order, for the moves.
[[nodiscard]] QStringList sortedPaths(const QSet<QString>& selected);

// The bar can act: something ticked, and no clutter scan, move or hand-off running
// (a running scan's older results would list moved files again).
[[nodiscard]] bool barEnabled(bool anythingTicked, bool scanning, bool moving, bool handingOff);

namespace Texts {
[[nodiscard]] QString title();
[[nodiscard]] QString subtitle();
[[nodiscard]] QString pill(qsizetype duplicates, qsizetype large);
[[nodiscard]] QString scanning();
[[nodiscard]] QString start();
[[nodiscard]] QString search();
[[nodiscard]] QString emptyLarge();
[[nodiscard]] QString emptyForgotten();
// The row's second line: its folder from "~", then " · opened {when}".
[[nodiscard]] QString detail(const LooseFile& file, const QDateTime& now);
[[nodiscard]] QString barText(int inICloud, int quarantineDays);
[[nodiscard]] QString barButton(qint64 bytes);
[[nodiscard]] QString handOff();
} // namespace Texts

} // namespace ClutterRows
