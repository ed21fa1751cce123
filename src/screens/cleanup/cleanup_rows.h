#pragma once

#include "design/tokens/pose.h"
#include "engine/junk/finding.h"
#include "engine/junk/place.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What the cleanup screen shows, as pure functions of the model's values, so
// tests pin every rule without a widget.
namespace CleanupRows {

// A card lists this many rows; the rest are counted in its more line.
inline constexpr qsizetype kShownRows = 60;

struct Group {
    Place::Group group;
    QList<Finding> items;
};

// One group per Place::Group with findings, in the groups' own order (never
// by size); inside, the findings keep the model's order.
[[nodiscard]] QList<Group> groups(const QList<Finding>& findings);

// The sum of the items' bytes, held at the largest amount instead of overflowing.
[[nodiscard]] qint64 total(const QList<Finding>& items);

// The paths a select-all box and a row box may change: not in use, not Never.
[[nodiscard]] bool selectable(const Finding& finding);
[[nodiscard]] QStringList selectablePaths(const QList<Finding>& items);
// Ticked only when something is selectable and all of it is selected.
[[nodiscard]] bool allSelected(const QList<Finding>& items, const QSet<QString>& selected);

// A row's box: ticked when selected and not in use; disabled when it is not selectable.
[[nodiscard]] bool rowTicked(const Finding& finding, const QSet<QString>& selected);

enum class Mark { None, OpenNow, GrowsBack };
// "Open now" wins over "Grows back".
[[nodiscard]] Mark mark(const Finding& finding);
// The symbol drawn before the mark's words; empty for none.
[[nodiscard]] QString markSymbol(Mark mark);

[[nodiscard]] qsizetype shownRows(qsizetype count);
// "…and {n} more" for the items past the shown rows; empty when none are.
[[nodiscard]] QString moreText(qsizetype count);

// The group's symbol name in the icon table.
[[nodiscard]] QString symbol(Place::Group group);

enum class Body { Scanning, Start, Empty, Groups };

struct ScreenState {
    Pose pose = Pose::Limpiando;
    Body body = Body::Start;
    bool pill = false;
    bool bar = false;
    bool barEnabled = false;
    // 0 to 1, whatever the model held.
    double progress = 0;
};

struct ModelState {
    bool scanning = false;
    double progress = 0;
    bool scannedOnce = false;
    bool hasFindings = false;
    qint64 selectedBytes = 0;
    bool moving = false;
};

// The pose, the body, the pill and the bar. The bar stays during a re-scan
// but is disabled then and while a move runs: the scan's older results would
// list the moved items again.
[[nodiscard]] ScreenState screenState(const ModelState& model);

// Texts, in the current language.
namespace Texts {
[[nodiscard]] QString title();
[[nodiscard]] QString subtitle();
[[nodiscard]] QString pill(qint64 selectedBytes);
[[nodiscard]] QString scanning();
[[nodiscard]] QString start();
[[nodiscard]] QString scan();
[[nodiscard]] QString empty();
[[nodiscard]] QString barText(int days);
[[nodiscard]] QString barButton(qint64 selectedBytes);
[[nodiscard]] QString openNow();
[[nodiscard]] QString openNowHelp();
[[nodiscard]] QString growsBack();
[[nodiscard]] QString reveal();
[[nodiscard]] QString whatIsThis();
// The name a screen reader hears for a row's "?": the item's name follows.
[[nodiscard]] QString whatIsThisAbout(const QString& item);
[[nodiscard]] QString whatItIs();
[[nodiscard]] QString ifItGoes();
// The fold button of a group's card, as a screen reader says it.
[[nodiscard]] QString fold(bool open, qsizetype count, const QString& group);
// What stands in for the rows of a card not made yet.
[[nodiscard]] QString rowsBelow(qsizetype count);
} // namespace Texts

} // namespace CleanupRows
