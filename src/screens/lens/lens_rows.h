#pragma once

#include "design/tokens/pose.h"
#include "inspection/diskmap/disk_node.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The disk map's rules and texts as pure functions of the model's state, so
// they are tested without widgets.
namespace LensRows {

using Stack = QList<DiskNodePtr>;

// Opening a node: a folder with at least one child is appended (an outer
// ring's grandchild too, straight after the current folder); files and
// leaves change nothing (nullopt).
[[nodiscard]] std::optional<Stack> open(const Stack& stack, const DiskNodePtr& node);
// Going back one level; the mapped folder itself is never popped.
[[nodiscard]] std::optional<Stack> back(const Stack& stack);
// Jumping to crumb `index`: its first index + 1 entries; the last crumb (or
// one out of range) changes nothing.
[[nodiscard]] std::optional<Stack> crumb(const Stack& stack, qsizetype index);

enum class Body { Measuring, Map, Intro };

struct ScreenState {
    Pose pose = Pose::Buscando;
    Body body = Body::Intro;
    bool pill = false;
    bool choose = true;

    bool operator==(const ScreenState&) const = default;
};
[[nodiscard]] ScreenState screenState(bool scanning, bool hasCurrent);

// A node's name as shown: a name that is not valid text carries a marker,
// since nothing can be done with it.
[[nodiscard]] QString shownName(const DiskNode& node);
// Whether the map offers opening or revealing the node.
[[nodiscard]] bool actionable(const DiskNode& node);
// Whether `node` is the user's home folder (paths compared cleaned).
[[nodiscard]] bool isHome(const DiskNode& node);

namespace Texts {
[[nodiscard]] QString title();
[[nodiscard]] QString subtitle();
[[nodiscard]] QString measuring(const QString& status);
[[nodiscard]] QString intro();
[[nodiscard]] QString draw();
[[nodiscard]] QString choose();
[[nodiscard]] QString back();
[[nodiscard]] QString reveal();
[[nodiscard]] QString unreadable();
// Beside the chart of a folder that holds nothing.
[[nodiscard]] QString empty();
// "name · bytes" of the current folder.
[[nodiscard]] QString pill(const DiskNode& node);
} // namespace Texts

} // namespace LensRows
