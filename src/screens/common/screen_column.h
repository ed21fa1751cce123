#pragma once

#include <QtCore/QString>

#include <optional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

// What the module screens built as a scrolling column share.
namespace ScreenColumn {

// Makes `area` scroll vertically over the window's ground (no frame, light
// or dark) and returns the column its content goes in: padded 28, `spacing`
// apart.
[[nodiscard]] QVBoxLayout* install(QScrollArea& area, const QString& objectName, int spacing = 20);

// A row for the header's pill; it takes no room while it shows none.
[[nodiscard]] QWidget* pillSlot();
// Shows `text` in the slot's pill, or no pill when absent.
void setPill(QWidget* slot, const std::optional<QString>& text);
// The text of the pill shown, empty when none.
[[nodiscard]] QString pillText(const QWidget* slot);

} // namespace ScreenColumn
