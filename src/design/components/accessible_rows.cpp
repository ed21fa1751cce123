#include "design/components/accessible_rows.h"

#include <QtCore/QHash>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>

// ---- DescribedRowAccessible ----

QWindow* DescribedRowAccessible::window() const
{
    // The list is held by QPointer, so once it is deleted there is no window; a widget that has no
    // native window yet also yields null.
    return m_list && m_list->window() ? m_list->window()->windowHandle() : nullptr;
}

QString DescribedRowAccessible::text(QAccessible::Text t) const
{
    // describe() gives none when the list is gone or the row is past the count, and then every
    // text is empty.
    const std::optional<AccessibleRows::Text> text = describe();
    if (!text)
        return {};
    if (t == QAccessible::Name)
        return text->name;
    if (t == QAccessible::Description)
        return text->description;
    return {};
}

QAccessible::State DescribedRowAccessible::state() const
{
    QAccessible::State s;
    const std::optional<AccessibleRows::Text> text = describe();
    // A row that no longer exists reports only invalid, with no other flags.
    if (!text) {
        s.invalid = true;
        return s;
    }
    // Only a row with a box is checkable; a row whose ticked is empty reports neither checkable
    // nor checked.
    if (text->ticked) {
        s.checkable = true;
        s.checked = *text->ticked;
    }
    s.offscreen = true;
    return s;
}

void* DescribedRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the action interface is offered; every other interface type gets null.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList DescribedRowAccessible::actionNames() const
{
    const std::optional<AccessibleRows::Text> text = describe();
    if (!text)
        return {};
    QStringList names;
    // Toggle comes first, then the row's own actions: ticked set with actions {"Open"} gives
    // [Toggle, Open]; a row with no box gives just [Open].
    if (text->ticked)
        names << toggleAction();
    return names + text->actions;
}

void DescribedRowAccessible::doAction(const QString& action)
{
    // Checks against the names offered now, so Toggle on a row without a box, or any action on a
    // row that is gone, does nothing.
    if (actionNames().contains(action))
        act(action);
}

QStringList DescribedRowAccessible::keyBindingsForAction(const QString& action) const
{
    return action == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList();
}

// ---- lists whose rows are made as needed ----

namespace {

// Used both as the Keeper's object name and as a bool property on the list; keeperOf reads the
// property first so it can skip the child search.
const char* const kKeeper = "tovalinRows";

// What a list holds for its rows: the caller's source and the list items
// made for rows not made, by row.
class Keeper : public QObject {
public:
    Keeper(AccessibleRows::Source source, QWidget* list) : QObject(list), m_source(std::move(source))
    {
        setObjectName(QLatin1String(kKeeper));
    }
    ~Keeper() override { forget(); }

    [[nodiscard]] const AccessibleRows::Source& source() const { return m_source; }
    [[nodiscard]] QAccessibleInterface* standIn(int row) const;
    void forget(int row)
    {
        if (const auto it = m_standIns.constFind(row); it != m_standIns.cend()) {
            QAccessible::deleteAccessibleInterface(*it);
            m_standIns.remove(row);
        }
    }
    void forget()
    {
        for (const QAccessible::Id id : std::as_const(m_standIns))
            QAccessible::deleteAccessibleInterface(id);
        m_standIns.clear();
    }

private:
    AccessibleRows::Source m_source;
    // Row index to registered interface Id; mutable because standIn() is const yet caches.
    mutable QHash<int, QAccessible::Id> m_standIns;
};

Keeper* keeperOf(const QObject* list)
{
    // Widgets without the flag return at once, without searching their children.
    if (!list->property(kKeeper).toBool())
        return nullptr;
    return static_cast<Keeper*>(list->findChild<QObject*>(QLatin1String(kKeeper), Qt::FindDirectChildrenOnly));
}

// A row not made yet, heard from what the list says of it.
class StandInRow : public DescribedRowAccessible {
public:
    StandInRow(QWidget* list, int row) : DescribedRowAccessible(list, row) {}

    std::optional<AccessibleRows::Text> describe() const override
    {
        const Keeper* keeper = list() ? keeperOf(list()) : nullptr;
        if (!keeper || row() >= keeper->source().count())
            return std::nullopt;
        return keeper->source().describe(row());
    }
    void act(const QString& action) override
    {
        // A source without act makes every action a no-op.
        if (const Keeper* keeper = list() ? keeperOf(list()) : nullptr; keeper && keeper->source().act)
            keeper->source().act(row(), action);
    }
};

QAccessibleInterface* Keeper::standIn(int row) const
{
    // The same row gives back the same pointer until it is forgotten.
    if (const auto it = m_standIns.constFind(row); it != m_standIns.cend())
        return QAccessible::accessibleInterface(*it);
    auto* iface = new StandInRow(static_cast<QWidget*>(parent()), row);
    // Once registered, the interface is deleted through QAccessible::deleteAccessibleInterface,
    // which forget() calls.
    m_standIns.insert(row, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

    [[nodiscard]] Keeper* keeper() const { return keeperOf(widget()); }

    int childCount() const override { return keeper() ? keeper()->source().count() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        Keeper* rows = keeper();
        if (!rows || index < 0 || index >= rows->source().count())
            return nullptr;
        if (QWidget* made = rows->source().made(index)) {
            rows->forget(index);
            return QAccessible::queryAccessibleInterface(made);
        }
        return rows->standIn(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const Keeper* rows = keeper();
        if (!rows || !child)
            return -1;
        if (const auto* standIn = dynamic_cast<const StandInRow*>(child))
            return standIn->list() == widget() ? standIn->row() : -1;
        const auto* made = qobject_cast<const QWidget*>(child->object());
        // A made widget counts only when it is a direct child of the list, and the source maps it
        // to its row.
        return made && made->parentWidget() == widget() ? rows->source().rowOf(made) : -1;
    }
};

QAccessibleInterface* rowsFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Null for unflagged widgets, so Qt falls back to its other factories.
    return widget && keeperOf(widget) ? new ListAccessible(widget) : nullptr;
}

} // namespace

void AccessibleRows::describe(QWidget* list, Source source)
{
    // The local static makes the factory install run only once per process.
    static const bool installed = [] {
        QAccessible::installFactory(rowsFactory);
        return true;
    }();
    (void)installed;
    delete keeperOf(list);
    new Keeper(std::move(source), list);
    list->setProperty(kKeeper, true);
}

void AccessibleRows::changed(QWidget* list)
{
    Keeper* keeper = keeperOf(list);
    if (!keeper)
        return;
    keeper->forget();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(list, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}
