/*
 * Presents a painted widget to assistive technology as a table of read-only text cells. attach()
 * hangs a TableSource child holding the caller's Source on the widget and flags it with a
 * property; makeAccessible() builds a TableAccessible only for flagged widgets. TableAccessible
 * takes its counts, column titles and row names from the source. Each cell is a TableCell
 * registered with QAccessible and cached by flat index until rowsChanged() deletes them all and
 * sends a model reset. A cell stores only the widget pointer and its coordinates and asks the
 * source for its text on every call, so the text follows the data.
 */
#include "design/components/accessible_table.h"

#include "design/components/accessible_buttons.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// The property that makeAccessible reads to decide whether a widget gets a table interface.
const char* const kTable = "tovalinTable";

// The source and the cells made for it, a child of the widget.
class TableSource : public QObject {
public:
    TableSource(AccessibleTable::Source source, QObject* parent) : QObject(parent), m_source(std::move(source)) {}
    // The cells are deleted with the source, whether attach replaces it or the widget, its parent,
    // is destroyed.
    ~TableSource() override { forget(); }

    [[nodiscard]] const AccessibleTable::Source& source() const { return m_source; }
    // A missing rowCount gives 0, and a negative count is clamped to 0.
    [[nodiscard]] int rows() const { return m_source.rowCount ? std::max(0, m_source.rowCount()) : 0; }
    // The column count comes from the titles alone.
    [[nodiscard]] int columns() const { return int(m_source.columns.size()); }
    [[nodiscard]] QAccessibleInterface* cell(QWidget* table, int row, int column);

    void forget()
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

private:
    AccessibleTable::Source m_source;
    // With 3 columns, row 2 column 1 has key 2×3+1 = 7.
    QHash<int, QAccessible::Id> m_cells; // by row × columns + column
};

// Scans only direct children, so an unattached widget yields null.
[[nodiscard]] TableSource* sourceOf(const QObject* widget)
{
    for (QObject* child : widget->children()) {
        if (auto* source = dynamic_cast<TableSource*>(child))
            return source;
    }
    return nullptr;
}

class TableCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TableCell(QWidget* table, int row, int column) : m_table(table), m_row(row), m_column(column) {}

    // Null once the widget is gone.
    [[nodiscard]] TableSource* source() const { return m_table ? sourceOf(m_table) : nullptr; }

    bool isValid() const override
    {
        const TableSource* s = source();
        // Checked against the current counts, so a cell past a shrunken row count reads as
        // invalid.
        return s && m_row < s->rows() && m_column < s->columns();
    }
    QObject* object() const override { return nullptr; }
    // A widget's window() is never null, but its windowHandle() can be.
    QWindow* window() const override { return m_table ? m_table->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // Only Name carries the cell's text; every other text is empty.
        return source()->source().cell(m_row, m_column);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // Cells are painted, and their own places are not known here, so each reports the whole
        // widget's area in global coordinates.
        return m_table ? QRect(m_table->mapToGlobal(QPoint(0, 0)), m_table->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invalid = !isValid();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // There is no selection and no header cells, and each cell spans one row and one column.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return QAccessible::queryAccessibleInterface(m_table.data()); }

private:
    QPointer<QWidget> m_table;
    int m_row;
    int m_column;
};

QAccessibleInterface* TableSource::cell(QWidget* table, int row, int column)
{
    // No cell is made for an index out of range.
    if (row < 0 || column < 0 || row >= rows() || column >= columns())
        return nullptr;
    const int key = row * columns() + column;
    const auto it = m_cells.constFind(key);
    // The same cell gives back the same pointer until forget().
    if (it != m_cells.cend())
        return QAccessible::accessibleInterface(*it);
    auto* made = new TableCell(table, row, column);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Table) {}

    [[nodiscard]] TableSource* source() const { return sourceOf(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The table interface is offered on top of the widget's own interfaces.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // rows × columns; with no titles there are no children.
    int childCount() const override { return source() ? rowCount() * columnCount() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnCount();
        // Row-major: with 3 columns, index 7 gives row 2, column 1. A zero column count returns
        // null before any division.
        return columns > 0 && index >= 0 ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const TableCell*>(child);
        // A cell from another table's source is not counted.
        if (!cell || cell->source() != source())
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        TableSource* s = source();
        return s ? s->cell(widget(), row, column) : nullptr;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        const TableSource* s = source();
        // QStringList::value gives an empty string for a column out of range.
        return s ? s->source().columns.value(column) : QString();
    }
    QString rowDescription(int row) const override
    {
        const TableSource* s = source();
        // The first column's text names the row.
        return s && row < s->rows() ? s->source().cell(row, 0) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return source() ? source()->columns() : 0; }
    int rowCount() const override { return source() ? source()->rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Model-change events are ignored here; rowsChanged() is what drops the cells.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

} // namespace

void AccessibleTable::attach(QWidget* widget, Source source)
{
    // The button kit's install() runs on every attach.
    AccessibleButtons::install();
    // Replaces an earlier source, and the destructor deletes that source's cells.
    delete sourceOf(widget);
    new TableSource(std::move(source), widget);
    widget->setProperty(kTable, true);
}

void AccessibleTable::rowsChanged(QWidget* widget)
{
    if (TableSource* source = sourceOf(widget))
        source->forget();
    // Cells are dropped either way; the reset goes out only while assistive technology is active.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(widget, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

QAccessibleInterface* AccessibleTable::makeAccessible(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Null for any object that was never attached, so another factory can answer.
    return widget && widget->property(kTable).toBool() ? new TableAccessible(widget) : nullptr;
}
