/*
 * Implements a virtualised list. The scroll range is the row count times a fixed row height, and
 * each paint walks only the rows that overlap the viewport, passing each one to the caller's paint
 * function. Hover, the keyboard's current row and the focus ring are all held as row indices, and
 * they repaint through refreshRow, which invalidates a single row's strip. Once describe is set,
 * keys, the row menu and accessibility all go through the Rows callbacks. Accessible row
 * interfaces are built on demand by rowInterface, registered with QAccessible and dropped by
 * forgetRows.
 */
#include "design/components/lazy_column.h"

#include "design/tokens/brand.h"

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

// The row height is kept at one pixel or more, so the divisions by it in rowAt, visibleRows and
// keyPressEvent never divide by zero.
LazyColumn::LazyColumn(double rowHeight, PaintRow paintRow, QWidget* parent)
    : QAbstractScrollArea(parent), m_rowHeight(std::max(1.0, rowHeight)), m_paintRow(std::move(paintRow))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse tracking on the viewport delivers moves with no button held, which the hover state
    // needs.
    viewport()->setMouseTracking(true);
    // Rows paint on whatever holds the column (a card), not on a white base.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // One arrow step of the scroll bar moves one row, rounded down: a 36.6 px row steps 36.
    verticalScrollBar()->setSingleStep(int(m_rowHeight));
}

// Unregisters every cached row interface before the column goes.
LazyColumn::~LazyColumn() { forgetRows(0); }

// Negative counts become 0. A hovered row past the new end is cleared, and a current row past it
// moves to the new last row, or to -1 when the count is 0. Interfaces of rows at or past the count
// are deleted before the range is recomputed.
void LazyColumn::setCount(int count)
{
    m_count = std::max(0, count);
    if (m_hovered >= m_count)
        m_hovered = -1;
    if (m_current >= m_count)
        m_current = m_count - 1;
    forgetRows(m_count);
    updateRange();
    viewport()->update();
}

int LazyColumn::rowAt(const QPoint& point) const
{
    if (point.y() < 0 || point.y() >= viewport()->height())
        return -1;
    // The viewport y plus the scroll value gives the content y. With 40 px rows and the bar at
    // 100, a point at y 30 lands on floor(130/40) = 3.
    const int row = int(std::floor((point.y() + verticalScrollBar()->value()) / m_rowHeight));
    return row >= 0 && row < m_count ? row : -1;
}

std::pair<int, int> LazyColumn::visibleRows() const
{
    // An empty column yields first 0 and last -1, so a loop from first to last runs zero times.
    if (m_count == 0)
        return {0, -1};
    const int top = verticalScrollBar()->value();
    const int first = std::clamp(int(std::floor(top / m_rowHeight)), 0, m_count - 1);
    // The last row includes a partly shown bottom row. With the bar at 100, a 200 px viewport and
    // 40 px rows, first is floor(2.5) = 2 and last is ceil(7.5) - 1 = 7. The clamp keeps last at
    // or above first.
    const int last = std::clamp(int(std::ceil((top + viewport()->height()) / m_rowHeight)) - 1, first, m_count - 1);
    return {first, last};
}

void LazyColumn::scrollToRow(int row)
{
    // Puts the row's top at the viewport's top. The scroll bar clamps the value to its range, so
    // rows near the end stop where the last row meets the bottom.
    verticalScrollBar()->setValue(int(std::clamp(row, 0, std::max(0, m_count - 1)) * m_rowHeight));
}

void LazyColumn::refreshRow(int row)
{
    const double y = row * m_rowHeight - verticalScrollBar()->value();
    // The strip's top is floored and its height is the ceiled row height plus one pixel, so a row
    // at a fractional offset repaints both of its partly covered pixel lines.
    viewport()->update(QRect(0, int(std::floor(y)), viewport()->width(), int(std::ceil(m_rowHeight)) + 1));
}

void LazyColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [first, last] = visibleRows();
    const int top = verticalScrollBar()->value();
    const double width = viewport()->width();
    // Save and restore give each row a fresh painter state, so pens, brushes or transforms set by
    // the paint function don't carry over to the next row.
    for (int row = first; row <= last; ++row) {
        const QRectF rect(0, row * m_rowHeight - top, width, m_rowHeight);
        painter.save();
        m_paintRow(painter, rect, row, row == m_hovered);
        painter.restore();
    }
    // The ring is painted after all rows so that it lies on top of them.
    paintFocus(painter);
}

void LazyColumn::paintFocus(QPainter& painter) const
{
    // Nothing is drawn without focus, when the focus came by the mouse (m_ring false), or when
    // there is no valid current row.
    if (!hasFocus() || !m_ring || m_current < 0 || m_current >= m_count)
        return;
    const QRectF rect(0, m_current * m_rowHeight - verticalScrollBar()->value(), viewport()->width(), m_rowHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::accent(Accent::Blue), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 px inset keeps the 2 px pen inside the row's strip, the area that refreshRow repaints.
    painter.drawRoundedRect(rect.adjusted(2, 2, -2, -2), 8, 8);
    painter.restore();
}

void LazyColumn::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page step and the range both depend on the viewport height, which a resize changes.
    updateRange();
}

void LazyColumn::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    // Rows repaint only when the hovered row changes; -1 (no row) repaints nothing.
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
    // When rows are described, a release of any button over a row makes it the current row. Only
    // the old row is repainted, which clears a ring that showed there.
    if (row >= 0 && m_described.describe) {
        // The keyboard goes on from the row the pointer chose, without a ring.
        m_ring = false;
        const int old = std::exchange(m_current, row);
        if (old >= 0 && old < m_count)
            refreshRow(old);
    }
    // The click callback fires only for the left button, and only after the current row has moved.
    if (event->button() == Qt::LeftButton && row >= 0 && m_onClicked)
        m_onClicked(row);
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LazyColumn::leaveEvent(QEvent* event)
{
    // Leaving the widget clears the hover, so no row stays highlighted.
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
    // The range is the content height minus one viewport: 50 rows of 40 px in a 300 px viewport
    // scroll from 0 to 1700. Content shorter than the viewport gives a range of 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
}

void LazyColumn::setRows(Rows rows)
{
    m_described = std::move(rows);
    // Every cached interface is dropped, because its text came from the previous describe.
    forgetRows(0);
}

void LazyColumn::rowsChanged()
{
    // Clearing the cache makes the next query build fresh interfaces. The reorder event tells
    // assistive technology to fetch the children again.
    forgetRows(0);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void LazyColumn::forgetRows(int from)
{
    // Deletes and unregisters the interfaces of rows at index from and above, so 0 clears the
    // whole cache. Erasing through the iterator keeps the loop valid.
    for (auto it = m_rowIds.begin(); it != m_rowIds.end();) {
        if (it.key() >= from) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_rowIds.erase(it);
        } else {
            ++it;
        }
    }
}

void LazyColumn::announceTick(int row)
{
    if (!QAccessible::isActive() || row < 0 || row >= m_count || !m_described.describe)
        return;
    // The event names checked as the flag that changed; it carries no new value.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(rowInterface(row), changed);
    QAccessible::updateAccessibility(&event);
}

void LazyColumn::announceFocus()
{
    // Only while the column itself holds focus and rows are described.
    if (!QAccessible::isActive() || !hasFocus() || m_current < 0 || !m_described.describe)
        return;
    QAccessibleEvent event(rowInterface(m_current), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

// Does nothing when the column is empty. Otherwise the row is clamped, so -1 becomes 0. The column
// scrolls just enough to show the whole row, then the nearest enclosing QScrollArea whose widget
// holds the column is asked to show the row. Focus is announced only when the row actually
// changed.
void LazyColumn::setCurrentRow(int row)
{
    if (m_count == 0)
        return;
    row = std::clamp(row, 0, m_count - 1);
    const int old = std::exchange(m_current, row);
    if (old >= 0 && old < m_count)
        refreshRow(old);
    // In view in this column, then in the page that scrolls it.
    const int top = verticalScrollBar()->value();
    const double y = row * m_rowHeight;
    // The bar scrolls up to the row's top, or down to its bottom. With 40 px rows, a 200 px
    // viewport and the bar at 0, row 6 (y 240) sets the bar to 280 - 200 = 80.
    if (y < top)
        verticalScrollBar()->setValue(int(std::floor(y)));
    else if (y + m_rowHeight > top + viewport()->height())
        verticalScrollBar()->setValue(int(std::ceil(y + m_rowHeight)) - viewport()->height());
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // This is recomputed after the scroll above, so the row's place in the viewport is
        // current.
        const int inView = int(row * m_rowHeight) - verticalScrollBar()->value();
        const QPoint centre = viewport()->mapTo(area->widget(), QPoint(viewport()->width() / 2, inView + int(m_rowHeight / 2)));
        // A vertical margin of half a row plus 8 px around the row's centre brings the whole row,
        // and a little room, into the outer view.
        area->ensureVisible(centre.x(), centre.y(), 0, int(m_rowHeight / 2) + 8);
        break;
    }
    refreshRow(row);
    if (old != row)
        announceFocus();
}

void LazyColumn::keyPressEvent(QKeyEvent* event)
{
    if (!m_described.describe || m_count == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A page is the number of whole rows shown, capped by the nearest enclosing QScrollArea's
    // viewport, less one and never below 1. A 200 px viewport with 40 px rows gives 5, then 4.
    int page = int(viewport()->height() / m_rowHeight);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            page = std::min(page, int(area->viewport()->height() / m_rowHeight));
            break;
        }
    }
    page = std::max(1, page - 1);
    // With no current row the keys start from row 0, and Up or Down land on row 0 itself.
    const int current = std::max(0, m_current);
    // Any key turns the ring on, even one that then falls through to the default handler.
    if (!m_ring) {
        m_ring = true;
        refreshRow(current);
    }
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentRow(m_current < 0 ? 0 : current - 1);
        break;
    case Qt::Key_Down:
        setCurrentRow(m_current < 0 ? 0 : current + 1);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(current - page);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(current + page);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(m_count - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        setCurrentRow(current);
        const RowText text = m_described.describe(current);
        const bool space = event->key() == Qt::Key_Space;
        QString action;
        // Space ticks a row that has a box. Return ticks it only when the row has no actions, and
        // otherwise runs the first action. A row with neither gets nothing.
        if (text.ticked && (space || text.actions.isEmpty()))
            action = QAccessibleActionInterface::toggleAction();
        else if (!text.actions.isEmpty())
            action = text.actions.first();
        if (!action.isEmpty() && m_described.act)
            m_described.act(current, action);
        break;
    }
    case Qt::Key_Menu:
        setCurrentRow(current);
        showRowMenu(current);
        break;
    case Qt::Key_F10:
        // Only Shift with no other modifier opens the menu from F10.
        if (event->modifiers() == Qt::ShiftModifier) {
            setCurrentRow(current);
            showRowMenu(current);
            break;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Only the keys handled above reach this point; the others returned after the default handler.
    event->accept();
}

void LazyColumn::contextMenuEvent(QContextMenuEvent* event)
{
    // A click's place is the viewport's (it passes the event on); the keys' is the row in focus.
    const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : m_current;
    if (!m_described.describe || row < 0 || row >= m_count) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    setCurrentRow(row);
    showRowMenu(row);
    event->accept();
}

// Returns null for an out-of-range row, an unset describe or a row with no actions. Otherwise the
// previous menu closes, and a new one, parented to the column and deleted when closed, lists each
// action. A choice calls act only if the row still exists by then.
QMenu* LazyColumn::showRowMenu(int row)
{
    if (!m_described.describe || row < 0 || row >= m_count)
        return nullptr;
    const QStringList actions = m_described.describe(row).actions;
    if (actions.isEmpty())
        return nullptr;
    if (m_menu)
        m_menu->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("rowMenu"));
    for (const QString& action : actions) {
        // The action's own words: a mnemonic's marker is written twice.
        QAction* item = menu->addAction(QString(action).replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, row, action] {
            if (row < m_count && m_described.act)
                m_described.act(row, action);
        });
    }
    m_menu = menu;
    // Under the row, at its start, where the focus ring is; never a nested loop.
    const double top = row * m_rowHeight - verticalScrollBar()->value();
    // The menu opens a quarter of the way across, at the row's bottom edge, clamped into the
    // viewport so a row scrolled partly out of view still gets its menu on screen. popup returns
    // at once.
    const QPoint at(viewport()->width() / 4, int(std::clamp(top + m_rowHeight, 0.0, double(viewport()->height()))));
    menu->popup(viewport()->mapToGlobal(at));
    return menu;
}

void LazyColumn::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The ring shows when the keyboard brought the focus (or at its first
    // key): a sheet that opens with the list in focus shows none yet.
    const Qt::FocusReason reason = event->reason();
    // Mouse and other reasons leave the ring hidden until the first key.
    m_ring = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    // A column that gains focus with no current row takes the top visible row.
    if (m_current < 0 && m_count > 0)
        m_current = visibleRows().first;
    if (m_current >= 0)
        refreshRow(m_current);
    announceFocus();
}

void LazyColumn::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The repaint clears the ring, since paintFocus checks hasFocus.
    if (m_current >= 0)
        refreshRow(m_current);
}

// ---- accessibility ----

namespace {

// Accessible object for one row, known only by its index. Each query reads the column afresh, so
// text, state and geometry follow its current data.
class LazyRowAccessible : public DescribedRowAccessible {
public:
    LazyRowAccessible(const LazyColumn* column, int row) : DescribedRowAccessible(const_cast<LazyColumn*>(column), row) {}

    [[nodiscard]] LazyColumn* column() const { return static_cast<LazyColumn*>(list()); }

    std::optional<LazyColumn::RowText> describe() const override
    {
        const LazyColumn* at = column();
        // Gives nothing for an index the count no longer covers, or when describe is unset.
        if (!at || row() >= at->count() || !at->rows().describe)
            return std::nullopt;
        return at->rows().describe(row());
    }

    void act(const QString& action) override
    {
        // The set-focus action focuses the column and makes this row current, which scrolls it
        // into view.
        if (action == setFocusAction()) {
            column()->setFocus(Qt::OtherFocusReason);
            column()->setCurrentRow(row());
        } else if (column()->rows().act) {
            column()->rows().act(row(), action);
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QWidget* viewport = column()->viewport();
        // The row's content offset minus the scroll value, mapped from the viewport to global
        // coordinates.
        const int top = int(row() * column()->rowHeight()) - column()->verticalScrollBar()->value();
        return QRect(viewport->mapToGlobal(QPoint(0, top)), QSize(viewport->width(), int(column()->rowHeight())));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = DescribedRowAccessible::state();
        if (s.invalid)
            return s;
        const LazyColumn* at = column();
        s.focusable = at->focusPolicy() != Qt::NoFocus;
        // Focused and selected both mean the current row of a focused column: the selection is
        // single and follows the keyboard.
        s.focused = at->hasFocus() && at->currentRow() == row();
        s.selectable = s.focusable;
        s.selected = s.focused;
        const auto [first, last] = at->visibleRows();
        // Offscreen uses the same first-to-last range that paintEvent draws.
        s.offscreen = !at->isVisible() || row() < first || row() > last;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = DescribedRowAccessible::actionNames();
        if (isValid() && column()->focusPolicy() != Qt::NoFocus)
            names << setFocusAction();
        return names;
    }
};

// The list-role interface of the column. With describe set, its children are the row interfaces,
// one for each row up to count; without it, the widget's default children apply.
class LazyColumnAccessible : public QAccessibleWidget {
public:
    explicit LazyColumnAccessible(LazyColumn* column) : QAccessibleWidget(column, QAccessible::List) {}

    [[nodiscard]] LazyColumn* column() const { return static_cast<LazyColumn*>(widget()); }
    [[nodiscard]] bool described() const { return bool(column()->rows().describe); }

    int childCount() const override { return described() ? column()->count() : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return described() ? column()->rowInterface(index) : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!described())
            return QAccessibleWidget::indexOfChild(child);
        const auto* row = dynamic_cast<const LazyRowAccessible*>(child);
        // Only a row interface of this same column maps back to its index.
        return row && row->column() == column() ? row->row() : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (described() && column()->hasFocus() && column()->currentRow() >= 0)
            return column()->rowInterface(column()->currentRow());
        return QAccessibleWidget::focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!described())
            return QAccessibleWidget::childAt(x, y);
        // The hit test maps the global point into the viewport and reuses rowAt.
        const int row = column()->rowAt(column()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? column()->rowInterface(row) : nullptr;
    }
};

} // namespace

// Returns the cached interface for the row's id, or on a miss builds one, registers it and stores
// the id. m_rowIds is mutable so this const getter can fill the cache. Out-of-range rows give
// null.
QAccessibleInterface* LazyColumn::rowInterface(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const auto it = m_rowIds.constFind(row);
    if (it != m_rowIds.cend())
        return QAccessible::accessibleInterface(*it);
    auto* iface = new LazyRowAccessible(this, row);
    m_rowIds.insert(row, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QAccessibleInterface* LazyColumn::makeAccessible(QObject* object)
{
    auto* column = qobject_cast<LazyColumn*>(object);
    return column ? new LazyColumnAccessible(column) : nullptr;
}
