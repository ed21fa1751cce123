#pragma once

#include <QtCore/QString>
#include <QtGui/QAccessible>
#include <QtWidgets/QAbstractButton>

#include <functional>

// How every button of the app meets assistive technology and the keyboard.
//
// The rule for the whole kit: a control writes the user's choice to the model
// from `clicked`, and a refresh from the model sets the control under a
// QSignalBlocker. Qt's own accessible interface would toggle a checkable
// button on the Toggle action (its toggle() emits no `clicked`, so the box
// would read ticked while the model never heard) and press one later on a
// timer. The interface installed here answers Press and Toggle alike with
// click(), at once, so a mouse, Space and a screen reader all take the same
// road to the model. Roles follow what the button does: a check box, a radio
// button (checkable and auto-exclusive), a push button; a fold button is not
// checkable and carries the expandable and expanded states instead.
namespace AccessibleButtons {

// Installs the interface for every QAbstractButton (once; after the
// QApplication is made, so it is asked before Qt's own).
void install();

// A button that shows or hides something: expandable, and expanded or collapsed.
void setExpanded(QAbstractButton* button, bool expanded);

// A widget that acts on a click without being a button (a card holding other
// widgets): assistive technology sees a push button whose Press runs `press`.
void actAsButton(QWidget* widget, std::function<void()> press);

// A widget whose role is not its class's: a group of choices, a picture, a
// notification. A dialog or an alert is one of the overlays that hold the
// window: modal. These two come before the widget is named: naming a widget
// makes its interface, which stays.
void setRole(QWidget* widget, QAccessible::Role role);

// The name a person hears for a file's box: its name; its folder goes in the
// description. Paths from the disk are read as they stand.
void nameAfterFile(QWidget* control, const QString& path, const QString& shownName = {});

} // namespace AccessibleButtons

// A part of a painted control that acts (a choice, a card's button): its
// parent paints it and takes its mouse clicks; the stand-in gives it a place,
// a role, a name, a state and the actions for assistive technology, and its
// `clicked` is how those actions reach the parent. It takes no focus.
class StandInButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit StandInButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
