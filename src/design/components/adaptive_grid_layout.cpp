/*
 * Lays items out in equal-width columns, as many as fit at kMinimum each with kSpacing between
 * them, in rows as tall as their tallest item. place() both measures and places: heightForWidth
 * calls it without moving anything and setGeometry calls it with apply set, so the reported height
 * is the one used. Hidden (empty) items take no cell.
 */
#include "design/components/adaptive_grid_layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

AdaptiveGridLayout::AdaptiveGridLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    // The layout owns its items and deletes them.
    qDeleteAll(m_items);
}

int AdaptiveGridLayout::columnsFor(double width)
{
    // Written as !(width > 0) so zero, negative and NaN widths all get one column.
    if (!(width > 0))
        return 1;
    // A width of 560 gives ⌊572 / 187⌋ = ⌊3.06⌋ = 3 columns.
    return std::max(1, int(std::floor((width + kSpacing) / (kMinimum + kSpacing))));
}

void AdaptiveGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize AdaptiveGridLayout::sizeHint() const
{
    // One column per item, up to three: three or more items give 3×175 + 2×12 = 549 wide.
    const int columns = std::max(1, std::min(int(m_items.size()), 3));
    const int width = int(columns * kMinimum + (columns - 1) * kSpacing);
    return QSize(width, heightForWidth(width));
}

QSize AdaptiveGridLayout::minimumSize() const
{
    return QSize(int(kMinimum), heightForWidth(int(kMinimum)));
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int AdaptiveGridLayout::place(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int columns = columnsFor(area.width());
    // At 560 wide with 3 columns, each cell is (560 − 24) / 3 ≈ 178.67.
    const double cell = (area.width() - (columns - 1) * kSpacing) / columns;
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            visible.append(item);
    }
    double y = area.top();
    for (qsizetype row = 0; row * columns < visible.size(); ++row) {
        int height = 0;
        const qsizetype first = row * columns;
        const qsizetype last = std::min(visible.size(), first + columns);
        for (qsizetype i = first; i < last; ++i) {
            QLayoutItem* item = visible.at(i);
            const int h = item->hasHeightForWidth() ? item->heightForWidth(int(cell)) : item->sizeHint().height();
            height = std::max(height, h);
        }
        if (apply) {
            for (qsizetype i = first; i < last; ++i) {
                const double x = area.left() + (i - first) * (cell + kSpacing);
                // x is rounded and the width floored, so neighbouring cells never overlap.
                visible.at(i)->setGeometry(QRect(int(std::round(x)), int(y), int(std::floor(cell)), height));
            }
        }
        y += height + kSpacing;
    }
    // Takes off the spacing added after the last row; with nothing visible the height is just the
    // margins.
    if (!visible.isEmpty())
        y -= kSpacing;
    return int(std::ceil(y - area.top())) + m.top() + m.bottom();
}
