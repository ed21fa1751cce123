#include "design/components/lazy_column.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

LazyColumn::LazyColumn(double rowHeight, PaintRow paintRow, QWidget* parent)
    : QAbstractScrollArea(parent), m_rowHeight(std::max(1.0, rowHeight)), m_paintRow(std::move(paintRow))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    // Rows paint on whatever holds the column (a card), not on a white base.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(int(m_rowHeight));
}

void LazyColumn::setCount(int count)
{
    m_count = std::max(0, count);
    if (m_hovered >= m_count)
        m_hovered = -1;
    updateRange();
    viewport()->update();
}

int LazyColumn::rowAt(const QPoint& point) const
{
    if (point.y() < 0 || point.y() >= viewport()->height())
        return -1;
    const int row = int(std::floor((point.y() + verticalScrollBar()->value()) / m_rowHeight));
    return row >= 0 && row < m_count ? row : -1;
}

std::pair<int, int> LazyColumn::visibleRows() const
{
    if (m_count == 0)
        return {0, -1};
    const int top = verticalScrollBar()->value();
    const int first = std::clamp(int(std::floor(top / m_rowHeight)), 0, m_count - 1);
    const int last = std::clamp(int(std::ceil((top + viewport()->height()) / m_rowHeight)) - 1, first, m_count - 1);
    return {first, last};
}

void LazyColumn::scrollToRow(int row)
{
    verticalScrollBar()->setValue(int(std::clamp(row, 0, std::max(0, m_count - 1)) * m_rowHeight));
}

void LazyColumn::refreshRow(int row)
{
    const double y = row * m_rowHeight - verticalScrollBar()->value();
    viewport()->update(QRect(0, int(std::floor(y)), viewport()->width(), int(std::ceil(m_rowHeight)) + 1));
}

void LazyColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [first, last] = visibleRows();
    const int top = verticalScrollBar()->value();
    const double width = viewport()->width();
    for (int row = first; row <= last; ++row) {
        const QRectF rect(0, row * m_rowHeight - top, width, m_rowHeight);
        painter.save();
        m_paintRow(painter, rect, row, row == m_hovered);
        painter.restore();
    }
}

void LazyColumn::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void LazyColumn::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row != m_hovered) {
        const int old = m_hovered;
        m_hovered = row;
        if (old >= 0)
            refreshRow(old);
        if (row >= 0)
            refreshRow(row);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void LazyColumn::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && m_onClicked)
        m_onClicked(row);
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LazyColumn::leaveEvent(QEvent* event)
{
    if (m_hovered >= 0) {
        const int old = m_hovered;
        m_hovered = -1;
        refreshRow(old);
    }
    QAbstractScrollArea::leaveEvent(event);
}

void LazyColumn::updateRange()
{
    const double total = m_count * m_rowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
}
