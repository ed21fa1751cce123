#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

// Where the keyboard goes when the control holding it leaves: its row goes
// from a list, it is hidden or turned off, its page is replaced, its sheet
// closes. Qt would hand it down the window's chain, which wraps to the
// sidebar's last control; a person expects it where the control stood: the
// next control after it (the next row), else the first control of the row
// before, else the heading of the page, and never out of the page or sheet
// it was in. Only controls heard by a name are chosen.
namespace FocusPlace {

// `region` is a whole (a page, a sheet): the keyboard looks for a place
// inside it only; when it goes, the keyboard lands on the first control of
// what replaced it.
void markRegion(QWidget* region);
// `heading` is where the keyboard lands in its region when no control is left.
void markHeading(QWidget* heading);

// Whether assistive technology hears `widget` by a name.
[[nodiscard]] bool named(QWidget* widget);
// The first named control Tab reaches inside `root`, else the heading in it;
// null when it has neither.
[[nodiscard]] QWidget* entry(QWidget* root);
// Gives the keyboard to `control` and scrolls it into sight.
void give(QWidget* control);
// `control` keeps the keyboard for a moment while it cannot be seen (its
// place is chosen once this turn's changes are made): no key reaches it
// until the keyboard moves on. Letting the keyboard go instead would be
// heard as the control taking it once more.
void hold(QWidget* control);

// A control as it stood: its ancestors up to its region, and the named
// controls around it in each, as they stood then. Its place is chosen later,
// once what is changing has changed: controls that left, were turned off or
// now name something else (a row given to another item) are passed over,
// and rows that moved up are still "after" it.
class Spot {
public:
    Spot() = default;
    explicit Spot(QWidget* control);

    [[nodiscard]] bool isNull() const { return m_levels.isEmpty(); }
    // The control while it can take the keyboard, else the first control
    // still there of those that stood after it, else the first of the row
    // before it, else the heading; null when there is none (its region went
    // and nothing shows in its place yet).
    [[nodiscard]] QWidget* place() const;

private:
    // A control and the name it had.
    struct Named {
        QPointer<QWidget> widget;
        QString name;
    };
    struct Level {
        QPointer<QWidget> widget;
        bool region = false;
        QList<Named> after;  // the nearest first
        QList<Named> before; // the nearest first
    };
    Named m_control;
    QList<Level> m_levels; // its ancestors, the nearest first, up to its region
};

// Keeps a window's keyboard on a control a person can hear. A control hidden
// or turned off with it holds it (Qt hands it to nothing, and no key reaches
// what cannot be seen), and once the events at hand are through it goes to
// the place that control stood: only the last word is heard. The same for
// a control deleted with it.
class Keeper : public QObject {
    Q_OBJECT

public:
    explicit Keeper(QWidget* window);

    // For the window's focusNextPrevChild, which Qt calls when the control
    // with the keyboard is hidden or turned off: true when it took it over.
    bool handOff();

private:
    void followFocus(QWidget* now);
    // Lands the keyboard once the events at hand are through.
    void landSoon();
    void land();

    QWidget* m_window;
    // The control that had the keyboard last, as it stood.
    Spot m_last;
    bool m_landing = false;
};

} // namespace FocusPlace
