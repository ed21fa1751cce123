#pragma once

class QWidget;

// A one-pixel line in the hairline colour from edge to edge: the divider
// between rows of a card that lays its rows against its edges.
[[nodiscard]] QWidget* hairlineDivider();
