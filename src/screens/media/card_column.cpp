/*
 * Keeps widgets only for the rows near the followed page's view, each stored by index together
 * with the key it was made for. setKeys fixes the column's full height, deletes rows whose key
 * changed or whose widget is gone, and updates the rest through m_update. placeRows then creates
 * rows with m_make for the index range wanted() returns, and deletes rows outside it unless they
 * hold the keyboard. Scrolling, range changes, resizes and shows all run relayout, and
 * m_rowsChanged runs whenever rows were created or deleted.
 */
#include "screens/media/card_column.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace {
// Rows made beyond the view on each side, so a short scroll shows no gap
// and Tab finds the next row made.
constexpr int kOverscan = 1;

// Whether the keyboard is on `row` or inside it.
bool holdsFocus(const QWidget* row)
{
    const QWidget* focused = QApplication::focusWidget();
    // A null row never holds focus.
    return row && focused && (focused == row || row->isAncestorOf(focused));
}
} // namespace

// The row height is kept at 1 or more, so the step that wanted() divides by is never zero.
CardColumn::CardColumn(int rowHeight, int spacing, Make make, Update update, QWidget* parent)
    : QWidget(parent), m_rowHeight(std::max(1, rowHeight)), m_spacing(std::max(0, spacing)), m_make(std::move(make)),
      m_update(std::move(update))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CardColumn::follow(QAbstractScrollArea* page)
{
    m_page = page;
    if (!page)
        return;
    connect(page->verticalScrollBar(), &QScrollBar::valueChanged, this, &CardColumn::relayout);
    connect(page->verticalScrollBar(), &QScrollBar::rangeChanged, this, &CardColumn::relayout);
}

void CardColumn::setKeys(const QStringList& keys)
{
    m_keys = keys;
    const int count = int(keys.size());
    // The height covers every row and the gaps between them: 3 rows of 80 with spacing 12 give 240
    // plus 24, which is 264.
    setFixedHeight(count == 0 ? 0 : count * m_rowHeight + (count - 1) * m_spacing);
    bool dropped = false;
    for (auto it = m_live.begin(); it != m_live.end();) {
        // A row goes when its index is past the new count, when its key differs, or when its
        // widget was already destroyed and the QPointer reads null.
        if (it.key() >= count || keys.at(it.key()) != it->key || !it->widget) {
            delete it->widget.data();
            it = m_live.erase(it);
            dropped = true;
        } else {
            if (m_update)
                m_update(it->widget, it.key());
            ++it;
        }
    }
    // Passes on whether anything was dropped, so m_rowsChanged runs even when placeRows creates
    // nothing.
    placeRows(dropped);
}

std::pair<int, int> CardColumn::wanted() const
{
    const int count = int(m_keys.size());
    if (count == 0)
        return {0, -1};
    QRect view = rect();
    if (m_page) {
        const QWidget* port = m_page->viewport();
        // The page's viewport is mapped into the column's coordinates and cut to the column, which
        // gives the visible band.
        view = QRect(mapFrom(port, QPoint(0, 0)), port->size()).intersected(rect());
    }
    if (view.isEmpty())
        view = QRect(0, 0, width(), std::min(height(), 1));
    const int step = m_rowHeight + m_spacing;
    // For example, a step of 92 and a view from 500 to 899 give 5 minus 1, so 4, and 9 plus 1, so
    // 10, each clamped into the row range.
    const int first = std::clamp(view.top() / step - kOverscan, 0, count - 1);
    const int last = std::clamp(view.bottom() / step + kOverscan, first, count - 1);
    return {first, last};
}

void CardColumn::relayout() { placeRows(false); }

bool CardColumn::placeRows(bool changed)
{
    const auto [first, last] = wanted();
    const int step = m_rowHeight + m_spacing;
    for (auto it = m_live.begin(); it != m_live.end();) {
        // A row out of range that holds focus stays alive and is still placed at its index.
        if ((it.key() < first || it.key() > last) && !holdsFocus(it->widget)) {
            delete it->widget.data();
            it = m_live.erase(it);
            changed = true;
        } else {
            if (it->widget)
                it->widget->setGeometry(0, it.key() * step, width(), m_rowHeight);
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        // operator[] inserts an empty entry for a new index, which then gets its widget below.
        Live& live = m_live[index];
        if (!live.widget) {
            // The key is recorded so that setKeys can tell later whether this row still matches.
            live.key = m_keys.at(index);
            live.widget = m_make(index, this);
            changed = true;
        }
        live.widget->setGeometry(0, index * step, width(), m_rowHeight);
        live.widget->show();
    }
    if (changed && m_rowsChanged)
        m_rowsChanged();
    return changed;
}

QList<QWidget*> CardColumn::rows() const
{
    QList<QWidget*> out;
    for (const Live& live : m_live) {
        if (live.widget)
            out.append(live.widget);
    }
    return out;
}

QWidget* CardColumn::row(int index) const { return m_live.value(index).widget; }

QSize CardColumn::sizeHint() const { return {600, height()}; }

void CardColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CardColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}
