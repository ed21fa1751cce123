/*
 * Computes the 64-bit difference hash: greyGrid flattens and shrinks the image to 9 x 8 grey
 * pixels, and `of` shifts in one bit per horizontally adjacent pair, row by row.
 */
#include "inspection/media/difference_hash.h"

#include <QtGui/QPainter>

namespace DifferenceHash {

namespace {
constexpr int kColumns = 9;
constexpr int kRows = 8;
} // namespace

QImage greyGrid(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        // Transparent parts count as black, as if drawn on a cleared canvas.
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    // Nine columns give eight pairs per row, and eight rows give 64 bits; the aspect ratio is
    // ignored so every image yields this shape.
    const QImage small = opaque.scaled(kColumns, kRows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.convertToFormat(QImage::Format_Grayscale8);
}

std::optional<quint64> of(const QImage& image)
{
    const QImage grid = greyGrid(image);
    if (grid.isNull() || grid.width() != kColumns || grid.height() != kRows)
        return std::nullopt;
    quint64 hash = 0;
    for (int row = 0; row < kRows; ++row) {
        const uchar* line = grid.constScanLine(row);
        for (int column = 0; column + 1 < kColumns; ++column)
            hash = (hash << 1) | (line[column] > line[column + 1] ? 1U : 0U);
    }
    return hash;
}

} // namespace DifferenceHash
