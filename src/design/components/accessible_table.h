#pragma once

#include <QtCore/QStringList>

#include <functional>

class QAccessibleInterface;
class QObject;
class QWidget;

// A painted chart or grid that assistive technology reads as a table: one
// row per entry, the columns titled, each cell's text as the widget says.
namespace AccessibleTable {

struct Source {
    QStringList columns;
    std::function<int()> rowCount;
    std::function<QString(int row, int column)> cell;
};

// Makes `widget` a table for assistive technology.
void attach(QWidget* widget, Source source);
// The rows changed: the cells assistive technology held go.
void rowsChanged(QWidget* widget);
// The table's interface for `object` when it was attached, else null (the
// kit's accessibility factory asks).
[[nodiscard]] QAccessibleInterface* makeAccessible(QObject* object);

} // namespace AccessibleTable
