/*
 * Keeps a column of same-height row widgets, one per string key. Only the keys inside the
 * enclosing scroll area's viewport, plus one either side, get a placed and shown widget. place()
 * does the work and runs whenever setKeys changes the list, the column gets Show, Move, Resize or
 * ParentChange, or a watched ancestor moves or resizes. watchAncestors installs those watches.
 * m_rows is a pool of widgets that is only ever appended to, and m_rowOfKey maps a key to its slot
 * in that pool. takeRow hands a slot to a key, reusing a free or hidden widget before making a new
 * one. m_placing stops place() from running again while its own geometry, show, hide and bind
 * calls send events back.
 */
#include "screens/apps/windowed_column.h"

#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>

#include <algorithm>

WindowedColumn::WindowedColumn(Make make, Bind bind, QWidget* parent)
    : QWidget(parent), m_make(std::move(make)), m_bind(std::move(bind))
{
    // Fixed vertically so the layout gives the column exactly sizeHint's height, the count of keys
    // times the row height, which the scroll area then scrolls over.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Takes the event filter off every watched ancestor that still exists.
WindowedColumn::~WindowedColumn() { unwatch(); }

void WindowedColumn::setKeys(const QStringList& keys)
{
    // Removes duplicates and keeps each key's first place: ["a", "b", "a"] becomes ["a", "b"].
    QStringList unique;
    unique.reserve(keys.size());
    QSet<QString> seen;
    seen.reserve(keys.size());
    for (const QString& key : keys) {
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(key);
        }
    }
    // The same list in the same order changes nothing, so no placing runs.
    if (unique == m_keys)
        return;
    // Only a change in count changes sizeHint's height, so only then is the layout told. A reorder
    // of the same count places again without it. A shorter list also sets this flag.
    const bool taller = unique.size() != m_keys.size();
    m_keys = std::move(unique);
    // Placed now for the viewport as it is; the layout's new height follows
    // and places again if it moved anything.
    place();
    if (taller)
        updateGeometry();
}

// Rows in view are bound again under their current key. A hidden row loses its key and its entry
// in m_rowOfKey, so takeRow treats it as free the next time a key needs a widget.
void WindowedColumn::rebind()
{
    for (Row& r : m_rows) {
        if (r.index >= 0) {
            m_bind(r.widget, r.key);
        } else if (!r.key.isEmpty()) {
            // Out of view: bound afresh when it is placed again.
            m_rowOfKey.remove(r.key);
            r.key.clear();
        }
    }
}

// A hidden row may still hold its key in m_rowOfKey; the index check turns that case into nullptr.
QWidget* WindowedColumn::row(const QString& key) const
{
    const auto at = m_rowOfKey.constFind(key);
    if (at == m_rowOfKey.cend())
        return nullptr;
    const Row& r = m_rows[*at];
    return r.index >= 0 ? r.widget : nullptr;
}

// A linear scan over the pool. A widget that is not one of this column's rows also gives -1.
int WindowedColumn::indexOf(const QWidget* row) const
{
    for (const Row& r : m_rows) {
        if (r.widget == row)
            return r.index;
    }
    return -1;
}

QList<QWidget*> WindowedColumn::shownRows() const
{
    // The pool is in the order the rows were made, not the order of their keys, so the placed rows
    // are sorted by index.
    QList<const Row*> placed;
    for (const Row& r : m_rows) {
        if (r.index >= 0)
            placed.append(&r);
    }
    std::sort(placed.begin(), placed.end(), [](const Row* a, const Row* b) { return a->index < b->index; });
    QList<QWidget*> out;
    out.reserve(placed.size());
    for (const Row* r : std::as_const(placed))
        out.append(r->widget);
    return out;
}

QSize WindowedColumn::sizeHint() const
{
    // Height is keys × row height, capped at QWIDGETSIZE_MAX. For example, 500 keys at 30 gives
    // 15000. Before the first row is measured, m_rowHeight and m_rowWidth are 0, so the hint is 0
    // × 0.
    return QSize(m_rowWidth, static_cast<int>(std::min<qsizetype>(m_keys.size() * m_rowHeight, QWIDGETSIZE_MAX)));
}

QSize WindowedColumn::minimumSizeHint() const { return QSize(m_rowMinimumWidth, sizeHint().height()); }

bool WindowedColumn::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // The old ancestor chain no longer moves this column. The watches are dropped, and place()
        // then watches the new chain.
        unwatch();
        place();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        place();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WindowedColumn::eventFilter(QObject* watched, QEvent* event)
{
    // An ancestor moving (the scroll area scrolls by moving its content) or
    // the viewport changing size changes which rows are in view.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void WindowedColumn::unwatch()
{
    // The QPointer is null for an ancestor already destroyed, which is skipped.
    for (const QPointer<QWidget>& watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
}

void WindowedColumn::watchAncestors()
{
    // Looked for until found: the column may be put into its scroll area
    // after it is made.
    QList<QWidget*> chain;
    // Walks up from the parent until it reaches a widget that is its parent's QAbstractScrollArea
    // viewport. Every widget passed on the way, viewport included, is watched, so the viewport is
    // always last in m_watched. If no viewport is found, nothing is watched and the next place()
    // looks again.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        chain.append(w);
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w) {
            for (QWidget* ancestor : std::as_const(chain)) {
                ancestor->installEventFilter(this);
                m_watched.append(ancestor);
            }
            return;
        }
    }
}

std::pair<int, int> WindowedColumn::window() const
{
    // Returns the inclusive index range to place; {0, -1} is empty, so the callers' loops do not
    // run.
    const auto count = static_cast<int>(m_keys.size());
    if (count == 0 || m_rowHeight <= 0)
        return {0, -1};
    // The viewport is the last watched widget; it reads null if it was destroyed.
    const QWidget* viewport = m_watched.isEmpty() ? nullptr : m_watched.last().data();
    if (!viewport)
        return {0, count - 1}; // not in a scroll area: every row is in view
    // The viewport's top edge in column coordinates. It is positive once the content has scrolled
    // down.
    const int top = mapFrom(viewport, QPoint(0, 0)).y();
    const int bottom = top + std::max(viewport->height(), 1) - 1;
    // C++ division truncates toward zero, which would put y = -1 in row 0. This rounds down
    // instead: with a height of 30, -1 gives -((1 + 29) / 30) = -1.
    const auto floorDiv = [this](int y) { return y >= 0 ? y / m_rowHeight : -((-y + m_rowHeight - 1) / m_rowHeight); };
    // One more row either side: Tab from the last row in view finds the next.
    const int first = std::max(0, floorDiv(top) - 1);
    const int last = std::min(count - 1, floorDiv(bottom) + 1);
    return {first, last};
}

WindowedColumn::Row& WindowedColumn::takeRow(const QString& key, const QSet<QString>& wanted)
{
    // Skips rows whose key is wanted in view and the row holding the focus. Otherwise it takes the
    // first free or hidden row, or failing that the last row it scanned that is in view but not
    // wanted. With no candidate, a new row is made.
    const QWidget* focus = QApplication::focusWidget();
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        if (wanted.contains(r.key) || (focus && r.widget->isAncestorOf(focus)))
            continue;
        chosen = i;
        if (r.key.isEmpty() || r.index < 0)
            break; // a row out of view goes first
    }
    if (chosen < 0) {
        // The new row starts at index -1; put shows it when it is placed.
        m_rows.append(Row{m_make(this), {}, -1});
        chosen = m_rows.size() - 1;
    }
    Row& r = m_rows[chosen];
    // The row's old key no longer maps here, so that key will need a row of its own.
    if (!r.key.isEmpty())
        m_rowOfKey.remove(r.key);
    r.key = key;
    // Slots are never removed from m_rows, so the stored index stays valid.
    m_rowOfKey.insert(key, chosen);
    m_bind(r.widget, key);
    return r;
}

void WindowedColumn::place()
{
    // Setting geometry, showing, hiding and binding can send Move, Resize or Show events that call
    // place() again. Those nested calls are dropped.
    if (m_placing)
        return;
    m_placing = true;
    if (m_watched.isEmpty())
        watchAncestors();
    // Runs once, the first time there are keys. The first key is bound into a real row, so its
    // size hints reflect an actual item.
    if (m_rowHeight <= 0 && !m_keys.isEmpty()) {
        // Every row is as tall as the first one made.
        const Row& first = takeRow(m_keys.first(), {});
        const QSize hint = first.widget->sizeHint();
        m_rowHeight = std::max(1, hint.height());
        m_rowWidth = hint.width();
        m_rowMinimumWidth = first.widget->minimumSizeHint().width();
        // sizeHint changes from 0 to the full height, so the layout is told.
        updateGeometry();
    }
    const auto [first, last] = window();
    QSet<QString> wanted;
    wanted.reserve(std::max(0, last - first + 1));
    for (int i = first; i <= last; ++i)
        wanted.insert(m_keys[i]);

    // The row with the focus stays where its key is, in view or not.
    const QWidget* focus = QApplication::focusWidget();
    qsizetype focused = -1;
    int focusedAt = -1;
    // When the focus is inside this column, the loop finds the row that holds it. focusedAt is the
    // row's index in m_keys only when its key is outside the window. It stays -1 when the loop
    // below places that row anyway, or when its key has left m_keys, and the row is then hidden
    // like any other.
    if (focus && isAncestorOf(focus)) {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].widget->isAncestorOf(focus)) {
                focused = i;
                focusedAt = wanted.contains(m_rows[i].key) ? -1 : static_cast<int>(m_keys.indexOf(m_rows[i].key));
                break;
            }
        }
    }

    QList<bool> placed(m_rows.size(), false);
    bool moved = false;
    // Each row spans the column's full width. A change of index marks the tab order as stale.
    const auto put = [&](Row& r, int index) {
        const QRect geometry(0, index * m_rowHeight, width(), m_rowHeight);
        if (r.index != index)
            moved = true;
        if (r.widget->geometry() != geometry)
            r.widget->setGeometry(geometry);
        r.index = index;
        if (r.widget->isHidden())
            r.widget->show();
    };
    for (int i = first; i <= last; ++i) {
        const QString& key = m_keys[i];
        const auto at = m_rowOfKey.constFind(key);
        Row& r = at != m_rowOfKey.cend() ? m_rows[*at] : takeRow(key, wanted);
        put(r, i);
        // takeRow may have appended a row, so the flags grow with the pool. The slot is found from
        // the row's address in m_rows.
        placed.resize(m_rows.size(), false);
        placed[&r - m_rows.data()] = true;
    }
    if (focused >= 0 && focusedAt >= 0) {
        put(m_rows[focused], focusedAt);
        placed[focused] = true;
    }
    // Every row not placed in this pass is hidden but keeps its key, so it comes back unchanged if
    // that key scrolls into view again.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        Row& r = m_rows[i];
        if (placed[i])
            continue;
        if (r.index >= 0)
            moved = true;
        r.index = -1;
        if (!r.widget->isHidden())
            r.widget->hide();
    }
    if (moved) {
        // Tab follows the rows as they stand (a row takes the focus through
        // its focus proxy; Qt orders only widgets that take it themselves).
        const QList<QWidget*> rows = shownRows();
        const auto target = [](QWidget* row) { return row->focusProxy() ? row->focusProxy() : row; };
        for (qsizetype i = 1; i < rows.size(); ++i)
            QWidget::setTabOrder(target(rows[i - 1]), target(rows[i]));
    }
    // Cleared only at the end, so placing from the events above stays suppressed for the whole
    // pass.
    m_placing = false;
}
