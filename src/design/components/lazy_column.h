#pragma once

#include <QtWidgets/QAbstractScrollArea>

#include <functional>

// A scrolling column of equally tall painted rows that paints only the rows
// in view, whatever their number. Rows are drawn by the caller's function;
// a click reports the row under the pointer.
class LazyColumn : public QAbstractScrollArea {
    Q_OBJECT

public:
    using PaintRow = std::function<void(QPainter& painter, const QRectF& rect, int row, bool hovered)>;

    LazyColumn(double rowHeight, PaintRow paintRow, QWidget* parent = nullptr);

    void setCount(int count);
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] double rowHeight() const { return m_rowHeight; }
    void setOnClicked(std::function<void(int row)> onClicked) { m_onClicked = std::move(onClicked); }

    // The row at `point` of the viewport, or -1.
    [[nodiscard]] int rowAt(const QPoint& point) const;
    // The rows painted by the last paint (first, last inclusive).
    [[nodiscard]] std::pair<int, int> visibleRows() const;
    void scrollToRow(int row);
    void refreshRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateRange();

    double m_rowHeight;
    PaintRow m_paintRow;
    std::function<void(int)> m_onClicked;
    int m_count = 0;
    int m_hovered = -1;
};
