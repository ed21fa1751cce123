#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

// The rows of a list for assistive technology when not every row is a widget
// of its own: rows its list paints, and rows a list makes only as they come
// into view. Each such row is a list item made from what the list says of it,
// made once and kept (the same pointer at every ask) until the rows change.
namespace AccessibleRows {

// A row as a person hears it.
struct Text {
    QString name;
    QString description;
    std::optional<bool> ticked; // a box, ticked or not; none without one
    QStringList actions;        // besides the box's Toggle, in the row's order
};

// A list whose rows are widgets made only while they are needed (in view,
// near it, or once reached). Its interface counts every row, made or not;
// child i is the row's own widget when made, else a list item made from
// `describe`, whose actions run through `act`.
struct Source {
    std::function<int()> count;
    std::function<QWidget*(int row)> made;          // the row's widget, or null while not made
    std::function<int(const QWidget* widget)> rowOf; // the row `widget` shows, or -1
    std::function<Text(int row)> describe;
    // Runs `action` (QAccessibleActionInterface::toggleAction() for the box) on a row.
    std::function<void(int row, const QString& action)> act;
};

// Gives `list` the interface above. Call it right after making the list,
// before anything names it: naming a widget makes its interface, which stays.
void describe(QWidget* list, Source source);

// The rows changed (order, number or contents): the list items made for rows
// not made go, and assistive technology hears that the children changed.
void changed(QWidget* list);

} // namespace AccessibleRows

// The interface of one described row. Its list keeps it and deletes it with
// QAccessible::deleteAccessibleInterface when the row goes. A row not on
// screen is offscreen, with no place; a list that paints its rows tells more.
class DescribedRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DescribedRowAccessible(QWidget* list, int row) : m_list(list), m_row(row) {}

    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] QWidget* list() const { return m_list.data(); }
    // What the list says of the row now; none once the row is gone.
    [[nodiscard]] virtual std::optional<AccessibleRows::Text> describe() const = 0;
    // Runs one of actionNames().
    virtual void act(const QString& action) = 0;

    bool isValid() const override { return describe().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

private:
    QPointer<QWidget> m_list;
    int m_row;
};
