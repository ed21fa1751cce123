#pragma once

class QWidget;

namespace Decoration {

// Marks `widget` as decoration: it takes no focus and assistive technology
// skips it (its accessible interface reports it invisible, with no role).
void hideFromAccessibility(QWidget* widget);

// Whether `widget` was marked so.
[[nodiscard]] bool isDecoration(const QWidget* widget);

} // namespace Decoration
