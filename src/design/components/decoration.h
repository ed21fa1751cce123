#pragma once

class QWidget;

namespace Decoration {

// Marks `widget` as decoration: it takes no focus and assistive technology
// skips it (its accessible interface reports it invisible, with no role).
void hideFromAccessibility(QWidget* widget);

// Keeps `widget` out of what assistive technology reads, while it still
// takes the focus it passes on at once (a stand-in for what comes next).
void leaveOutOfTree(QWidget* widget);

// Whether `widget` was marked so (by either).
[[nodiscard]] bool isDecoration(const QWidget* widget);

} // namespace Decoration
