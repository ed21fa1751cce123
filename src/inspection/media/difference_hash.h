#pragma once

#include <QtCore/QtGlobal>
#include <QtGui/QImage>

#include <optional>

// The 64-bit difference hash of an image: the image, composited over black
// and squeezed to 9 x 8 grey pixels whatever its aspect, gives one bit per
// horizontally adjacent pair. Bit (63 - (8 * row + column)) is set when the
// pixel at (row, column) is strictly brighter than its right-hand neighbour;
// row 0 is the top row.
namespace DifferenceHash {

// Absent for a null image.
[[nodiscard]] std::optional<quint64> of(const QImage& image);

// The 9 x 8 grey picture the hash compares (for tests and diagnostics).
[[nodiscard]] QImage greyGrid(const QImage& image);

} // namespace DifferenceHash
