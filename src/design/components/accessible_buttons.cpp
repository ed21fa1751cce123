/*
 * Supplies accessibility interfaces for the app's buttons and button-like widgets through one
 * factory, installed once. Plain widgets are served according to markers: a press hook child with
 * the tovalinPress property makes a pressable button, and a tovalinRole property gives a role.
 * Failing those, table and lazy-column interfaces are tried. Real buttons get ClickingButton,
 * which picks a radio, check or push role, names a symbol-only button from its tooltip, reports
 * its states, and clicks on Press or Toggle. Decorations and buttons with menus are left to Qt.
 */
#include "design/components/accessible_buttons.h"

#include "design/components/accessible_table.h"
#include "design/components/decoration.h"
#include "design/components/lazy_column.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVariant>
#include <QtGui/QAccessible>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

namespace {

// Dynamic property holding the expanded state. When it is absent the button reports no expand
// state at all.
const char* const kExpanded = "tovalinExpanded";

// What a widget that acts as a button runs on Press; its child, found by name.
class PressHook : public QObject {
public:
    PressHook(std::function<void()> press, QObject* parent) : QObject(parent), m_press(std::move(press))
    {
        setObjectName(QStringLiteral("tovalin-press"));
    }
    void run() const
    {
        // If the press deletes the widget, this hook is deleted with it. The local copy keeps the
        // callable alive until it returns.
        const auto press = m_press; // the press may delete the widget and this hook
        press();
    }

private:
    std::function<void()> m_press;
};

// Returns the first PressHook among the direct children; actAsButton deletes any old hook first,
// so there is at most one.
[[nodiscard]] PressHook* pressHook(const QObject* widget)
{
    for (QObject* child : widget->children()) {
        if (auto* hook = dynamic_cast<PressHook*>(child))
            return hook;
    }
    return nullptr;
}

class RoleWidget : public QAccessibleWidget {
public:
    RoleWidget(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The app's dialogs and alerts are overlays that hold the window.
        if (role() == QAccessible::Dialog || role() == QAccessible::AlertMessage)
            s.modal = true;
        return s;
    }
};

class PressableWidget : public QAccessibleWidget {
public:
    explicit PressableWidget(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled widget offers no Press action but keeps the base class's actions.
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (!widget()->isEnabled())
            return;
        // Press runs only the hook. A widget flagged without a hook does nothing.
        if (const PressHook* hook = pressHook(widget()))
            hook->run();
    }
};

// A mnemonic's marker is not read: "Save && quit" is "Save & quit".
QString withoutMnemonic(const QString& text)
{
    // A lone & is dropped, a doubled && keeps one &, and a trailing & is dropped. For example,
    // "&Open && save" becomes "Open & save".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                ++i;
            else
                continue;
        }
        out.append(text.at(i));
    }
    return out;
}

class ClickingButton : public QAccessibleWidget {
public:
    explicit ClickingButton(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    [[nodiscard]] QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QAccessible::Role role() const override
    {
        const QAbstractButton* b = button();
        // Checked in order: a radio button, or any checkable auto-exclusive button, reads as a
        // radio. Next comes a check box. Then any other checkable button that is neither a push
        // button nor a tool button reads as a check box.
        if (qobject_cast<const QRadioButton*>(b) || (b->isCheckable() && b->autoExclusive()))
            return QAccessible::RadioButton;
        if (qobject_cast<const QCheckBox*>(b))
            return QAccessible::CheckBox;
        if (b->isCheckable() && !qobject_cast<const QPushButton*>(b) && !qobject_cast<const QToolButton*>(b))
            return QAccessible::CheckBox; // a switch reads as a box that is on or off
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // Its own name, else its text, else (a symbol alone) its tooltip.
            QString name = button()->accessibleName();
            if (name.isEmpty())
                name = withoutMnemonic(button()->text());
            if (name.isEmpty() && !button()->toolTip().isEmpty()) {
                QTextDocument tip;
                // A tooltip may be rich text; the document turns its markup into plain words.
                tip.setHtml(button()->toolTip());
                name = tip.toPlainText();
            }
            return name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        if (b->isCheckable()) {
            s.checkable = true;
            s.checked = b->isChecked();
            if (const auto* box = qobject_cast<const QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
                s.checkStateMixed = true;
        }
        if (b->isDown())
            s.pressed = true;
        if (const auto* push = qobject_cast<const QPushButton*>(b); push && push->isDefault())
            s.defaultButton = true;
        // Expandable only once setExpanded has stored the property, and then exactly one of
        // expanded or collapsed is set.
        const QVariant expanded = b->property(kExpanded);
        if (expanded.isValid()) {
            s.expandable = true;
            s.expanded = expanded.toBool();
            s.collapsed = !expanded.toBool();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() || action == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface* buttonFactory(const QString&, QObject* object)
{
    // For widgets that are not buttons, the checks run in order: press flag, role, table, then
    // lazy column. A null from the last lets Qt use its own interface.
    if (auto* widget = qobject_cast<QWidget*>(object); widget && !qobject_cast<QAbstractButton*>(widget)) {
        if (widget->property("tovalinPress").toBool())
            return new PressableWidget(widget);
        if (const QVariant role = widget->property("tovalinRole"); role.isValid())
            return new RoleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
        if (QAccessibleInterface* table = AccessibleTable::makeAccessible(widget))
            return table;
        return LazyColumn::makeAccessible(widget);
    }
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Returning null leaves the object to Qt's own interface.
    if (!button || Decoration::isDecoration(button))
        return nullptr;
    // Buttons that open a menu keep Qt's interface, which shows the menu.
    if (const auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu())
        return nullptr;
    if (const auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return nullptr;
    return new ClickingButton(button);
}

} // namespace

void AccessibleButtons::install()
{
    // The function-local static runs the lambda once, so repeated install calls register the
    // factory only one time.
    static const bool installed = [] {
        QAccessible::installFactory(buttonFactory);
        return true;
    }();
    (void)installed;
}

void AccessibleButtons::setExpanded(QAbstractButton* button, bool expanded)
{
    const QVariant before = button->property(kExpanded);
    // Setting the same value again is skipped, so no event is sent for an unchanged state.
    if (before.isValid() && before.toBool() == expanded)
        return;
    button->setProperty(kExpanded, expanded);
    // The property is always stored; the state-change event is sent only while accessibility is
    // active.
    if (!QAccessible::isActive())
        return;
    // Both flags are marked as changed, since one turns on as the other turns off.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

void AccessibleButtons::actAsButton(QWidget* widget, std::function<void()> press)
{
    install();
    // Replaces any earlier hook so the widget has exactly one press action.
    delete pressHook(widget);
    new PressHook(std::move(press), widget);
    widget->setProperty("tovalinPress", true);
}

void AccessibleButtons::setRole(QWidget* widget, QAccessible::Role role)
{
    install();
    widget->setProperty("tovalinRole", static_cast<int>(role));
}

void AccessibleButtons::nameAfterFile(QWidget* control, const QString& path, const QString& shownName)
{
    const QFileInfo info(path);
    // Falls back from the shown name to the file name, then to the whole path. For
    // "/tmp/notes.txt" with no shown name, the control reads "notes.txt" with the description
    // "/tmp".
    const QString name = shownName.isEmpty() ? info.fileName() : shownName;
    control->setAccessibleName(name.isEmpty() ? path : name);
    control->setAccessibleDescription(info.path());
}

// Takes no focus, lets mouse events through to what lies beneath it, and paints nothing.
StandInButton::StandInButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StandInButton::paintEvent(QPaintEvent*) {}
