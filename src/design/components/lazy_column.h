#pragma once

#include "design/components/accessible_rows.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <optional>

class QMenu;

// A scrolling column of equally tall painted rows that paints only the rows
// in view, whatever their number. Rows are drawn by the caller's function;
// a click reports the row under the pointer.
//
// With described rows (setRows) the column is a list for the keyboard and for
// assistive technology: it takes focus, Up/Down/Home/End/Page Up/Page Down
// move the current row (brought into view, in this column or in the scroll
// area around it, with a painted focus ring), Space ticks a row that has a
// box, Return runs the row's first action, and the menu key (or Shift+F10)
// opens a menu of all the row's actions. Every row, painted or not yet in
// view, is an accessible child of the list, named and described by the
// caller, with the box's state and the row's actions.
class LazyColumn : public QAbstractScrollArea {
    Q_OBJECT

public:
    using PaintRow = std::function<void(QPainter& painter, const QRectF& rect, int row, bool hovered)>;

    // A row as a person hears it.
    using RowText = AccessibleRows::Text;
    struct Rows {
        std::function<RowText(int row)> describe;
        // Runs `action` (QAccessibleActionInterface::toggleAction() for the box) on `row`.
        std::function<void(int row, const QString& action)> act;
    };

    LazyColumn(double rowHeight, PaintRow paintRow, QWidget* parent = nullptr);
    ~LazyColumn() override;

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

    // Makes the rows known to the keyboard and assistive technology.
    void setRows(Rows rows);
    [[nodiscard]] const Rows& rows() const { return m_described; }
    // The rows' contents changed: what assistive technology held of them goes.
    void rowsChanged();
    // A row's box changed: assistive technology hears it.
    void announceTick(int row);
    // The keyboard's row (-1 when none); setting it brings it into view.
    [[nodiscard]] int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // Opens the menu of `row`'s actions under it (none for a row without
    // actions besides its box) and returns it; choosing one runs it.
    QMenu* showRowMenu(int row);

    // The accessible interface of `row`, made once and kept while the row is.
    [[nodiscard]] QAccessibleInterface* rowInterface(int row) const;
    // The list's own interface for `object` when it is a column, else null
    // (the kit's accessibility factory asks).
    [[nodiscard]] static QAccessibleInterface* makeAccessible(QObject* object);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The focus ring around the current row, while the column has focus.
    void paintFocus(QPainter& painter) const;

private:
    void updateRange();
    void forgetRows(int from);
    void announceFocus();

    double m_rowHeight;
    PaintRow m_paintRow;
    std::function<void(int)> m_onClicked;
    int m_count = 0;
    int m_hovered = -1;
    int m_current = -1;
    bool m_ring = false; // the focus came by the keyboard: its ring shows
    Rows m_described;
    mutable QHash<int, QAccessible::Id> m_rowIds;
    QPointer<QMenu> m_menu;
};
