#include "design/components/focus_place.h"

#include "design/components/kit_helpers.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace FocusPlace {

namespace {

constexpr char kRegion[] = "tovalinFocusRegion";
constexpr char kHeading[] = "tovalinFocusHeading";
// Rows and controls laid out edge to edge may share a pixel or two.
constexpr int kSlack = 2;
// A bound on the walk round a window's chain, should it ever not close.
constexpr int kChainBound = 100000;

bool isRegion(const QWidget* widget) { return widget->property(kRegion).toBool(); }

QString nameOf(QWidget* widget)
{
    QAccessibleInterface* iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// Whether `w` can take the keyboard inside `within`, still the control it was.
bool usable(QWidget* w, const QString& name, const QWidget* within)
{
    return w && w->isVisible() && w->isEnabled() && (!within || within->isAncestorOf(w)) && nameOf(w) == name;
}

// Every named control of `window` Tab reaches now, in tab order, with its name.
QList<std::pair<QWidget*, QString>> namedControls(QWidget* window)
{
    QList<std::pair<QWidget*, QString>> out;
    QWidget* w = window;
    for (int steps = 0; steps < kChainBound; ++steps) {
        w = w->nextInFocusChain();
        if (w == window)
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            QString name = nameOf(w);
            if (!name.isEmpty())
                out.append({w, std::move(name)});
        }
    }
    return out;
}

QWidget* headingIn(QWidget* root)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (w->property(kHeading).toBool() && w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

// Swallows the keys sent to a control that holds the keyboard unseen, until
// the keyboard moves on.
class HeldKeys : public QObject {
public:
    static constexpr const char* kName = "tovalin-held-keys";

    explicit HeldKeys(QWidget* held) : QObject(held)
    {
        setObjectName(QLatin1String(kName));
        held->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

// Whether `r` comes after `spot` in reading order: below it, or beside it
// on its right.
bool follows(const QRect& r, const QRect& spot)
{
    if (r.top() >= spot.top() + spot.height() - kSlack)
        return true;
    const bool sameLine = r.top() < spot.top() + spot.height() && r.top() + r.height() > spot.top();
    return sameLine && r.left() >= spot.left() + spot.width() - kSlack;
}

// The first control still there of the row (the child of `at`) holding `w`.
QWidget* rowStart(QWidget* at, QWidget* w)
{
    QWidget* row = w;
    while (row->parentWidget() && row->parentWidget() != at)
        row = row->parentWidget();
    if (row == w)
        return w;
    for (QWidget* control : Kit::focusChain(row)) {
        if (named(control))
            return control;
    }
    return w;
}

} // namespace

void markRegion(QWidget* region) { region->setProperty(kRegion, true); }

void markHeading(QWidget* heading) { heading->setProperty(kHeading, true); }

bool named(QWidget* widget) { return !nameOf(widget).isEmpty(); }

QWidget* entry(QWidget* root)
{
    if (!root)
        return nullptr;
    for (QWidget* w : Kit::focusChain(root)) {
        if (named(w))
            return w;
    }
    return headingIn(root);
}

void give(QWidget* control)
{
    control->setFocus(Qt::OtherFocusReason);
    // The page scrolls to it, as it does for Tab.
    for (QWidget* at = control->parentWidget(); at && !at->isWindow(); at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at)) {
            if (area->widget() && area->widget()->isAncestorOf(control))
                area->ensureWidgetVisible(control, 0, 24);
            break;
        }
    }
}

void hold(QWidget* control)
{
    // Found by name: the filter has no meta-object of its own to be told apart by.
    if (control && !control->findChild<QObject*>(QLatin1String(HeldKeys::kName), Qt::FindDirectChildrenOnly))
        new HeldKeys(control);
}

Spot::Spot(QWidget* control) : m_control{control, nameOf(control)}
{
    if (!control)
        return;
    const QList<std::pair<QWidget*, QString>> controls = namedControls(control->window());
    const QRect own(QPoint(0, 0), control->size());
    for (QWidget* at = control; !at->isWindow() && at->parentWidget();) {
        at = at->parentWidget();
        Level level{at, isRegion(at), {}, {}};
        // Past the region only the widget it stands in is kept, for what replaces it.
        const bool beyond = !m_levels.isEmpty() && m_levels.last().region;
        if (!beyond) {
            const QRect spot = own.translated(control->mapTo(at, QPoint(0, 0)));
            for (const auto& [w, name] : controls) {
                if (w == control || !at->isAncestorOf(w) || control->isAncestorOf(w))
                    continue;
                const QRect r(w->mapTo(at, QPoint(0, 0)), w->size());
                (follows(r, spot) ? level.after : level.before).append({w, name});
            }
            std::reverse(level.before.begin(), level.before.end());
        }
        m_levels.append(level);
        if (beyond)
            break;
    }
}

QWidget* Spot::place() const
{
    if (usable(m_control.widget, m_control.name, nullptr))
        return m_control.widget;
    bool replaced = false;
    for (const Level& level : m_levels) {
        QWidget* at = level.widget;
        if (!at) {
            // A page or sheet gone whole: what shows in its place now.
            replaced = replaced || level.region;
            continue;
        }
        if (replaced)
            return at->isVisible() ? entry(at) : nullptr;
        if (at->isVisible()) {
            for (const Named& w : level.after) {
                if (usable(w.widget, w.name, at))
                    return w.widget;
            }
            for (const Named& w : level.before) {
                if (usable(w.widget, w.name, at))
                    return rowStart(at, w.widget);
            }
            if (QWidget* heading = headingIn(at))
                return heading;
        }
        if (level.region)
            return nullptr;
    }
    return nullptr;
}

Keeper::Keeper(QWidget* window) : QObject(window), m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

void Keeper::followFocus(QWidget* now)
{
    if (now && m_window->isAncestorOf(now)) {
        m_last = Spot(now);
        return;
    }
    // Nothing has the keyboard: a control was deleted with it (or the
    // window lost it, which the landing tells apart).
    if (!now)
        landSoon();
}

void Keeper::landSoon()
{
    if (std::exchange(m_landing, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_landing = false;
        land();
    });
}

void Keeper::land()
{
    if (!m_window->isVisible() || !m_window->isActiveWindow())
        return;
    const QWidget* focused = m_window->focusWidget();
    if (focused && focused->isVisible() && focused->isEnabled())
        return;
    if (QWidget* place = m_last.place())
        give(place);
}

bool Keeper::handOff()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !m_window->isAncestorOf(focused) || (focused->isVisible() && focused->isEnabled()))
        return false;
    // What stands around it now; the place is chosen once this turn's
    // changes (a row's other buttons turned off too, the row gone) are made.
    m_last = Spot(focused);
    hold(focused);
    landSoon();
    return true;
}

} // namespace FocusPlace
