/*
 * Marks widgets with a dynamic property and keeps them out of the accessibility tree. On the first
 * marking, a factory is installed that gives each marked widget an interface reporting it
 * invisible, unfocusable and with no role. hideFromAccessibility adds to leaveOutOfTree by also
 * removing the widget's focus policy.
 */
#include "design/components/decoration.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

namespace {

const char* const kDecoration = "tovalinDecoration";

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface* decorationFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && Decoration::isDecoration(widget))
        return new HiddenAccessible(widget);
    // Returning null for an unmarked widget lets Qt fall back to the other factories and its
    // default interface.
    return nullptr;
}

} // namespace

void Decoration::hideFromAccessibility(QWidget* widget)
{
    leaveOutOfTree(widget);
    widget->setFocusPolicy(Qt::NoFocus);
}

void Decoration::leaveOutOfTree(QWidget* widget)
{
    // A function-local static runs its initialiser once, so the factory is installed a single
    // time, by the first widget ever marked.
    static const bool installed = [] {
        QAccessible::installFactory(decorationFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kDecoration, true);
}

bool Decoration::isDecoration(const QWidget* widget) { return widget->property(kDecoration).toBool(); }
