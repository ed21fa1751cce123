#pragma once

#include "design/components/confirm_dialog.h"
#include "inspection/security/launch_item.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class AppModel;
class ElidedLabel;
class GhostButton;
class QAbstractButton;
class QLabel;

// The texts and choices of one launch item's row, pure.
namespace LaunchRows {

// What stands at the row's end: "Switch off" for the user's own items, a
// badge for those of all users or the system, nothing for our own entry
// (its switch is in the settings).
enum class Control { switchOff, systemBadge, allUsersBadge, none };

[[nodiscard]] QString verdictSymbol(Verdict verdict);
[[nodiscard]] QString scopeText(LaunchItem::Scope scope);
// The explanation when `showWhy`, else the signer · the scope.
[[nodiscard]] QString secondLine(const LaunchItem& item, bool showWhy);
// `ownEntry`: our autostart entry's canonical path (OwnPaths::autostartEntry).
[[nodiscard]] bool isOwn(const LaunchItem& item, const QString& ownEntry);
[[nodiscard]] Control control(const LaunchItem& item, bool own);
[[nodiscard]] QString badgeText(Control control);
[[nodiscard]] QString badgeTip();
// The program when it has one, else the file the item was read from.
[[nodiscard]] QString revealPath(const LaunchItem& item);
[[nodiscard]] QString switchOff();
[[nodiscard]] QString showInFileManager();
// A row's "Switch off" as a screen reader says it: every row has one, so
// each names its item.
[[nodiscard]] QString switchOffItem(const QString& item);

struct Confirmation {
    QString title;
    QString message;
    QString action;
    bool destructive = false; // an updater: "Switch off anyway" in the danger colour
    bool operator==(const Confirmation&) const = default;
};
[[nodiscard]] Confirmation confirmation(const LaunchItem& item);

} // namespace LaunchRows

// One item that starts on its own: its verdict, its name (one line, cut in
// the middle), a second line that wraps, the magnifier that reveals it, and
// "Switch off" behind a confirmation or the badge of an item not ours to
// change. The caller draws the dividers.
class LaunchRow : public QWidget {
    Q_OBJECT

public:
    using Disable = std::function<void(const LaunchItem& item)>;

    LaunchRow(const LaunchItem& item, bool showWhy, bool own, Disable disable, QWidget* parent = nullptr);

    [[nodiscard]] const LaunchItem& item() const { return m_item; }
    // Keeps the row (its focus, an open dialog) for a new reading of the item.
    void setItem(const LaunchItem& item, bool own);
    [[nodiscard]] LaunchRows::Control control() const { return m_control; }

    [[nodiscard]] QAbstractButton* revealButton() const { return m_reveal; }
    [[nodiscard]] GhostButton* switchOffButton() const { return m_switchOff; }
    [[nodiscard]] QWidget* badge() const { return m_badge; }
    [[nodiscard]] QLabel* secondLineLabel() const { return m_second; }
    // The label as drawn at the row's width.
    [[nodiscard]] QString shownLabel() const;
    // The confirmation open now, if any.
    [[nodiscard]] ConfirmDialog* dialog() const { return m_dialog; }

private:
    void refresh();
    void askToSwitchOff();

    LaunchItem m_item;
    bool m_showWhy;
    bool m_own = false;
    Disable m_disable;
    LaunchRows::Control m_control = LaunchRows::Control::none;
    QWidget* m_icon = nullptr;
    ElidedLabel* m_label = nullptr;
    QLabel* m_second = nullptr;
    QAbstractButton* m_reveal = nullptr;
    GhostButton* m_switchOff = nullptr;
    QWidget* m_badge = nullptr;
    QPointer<ConfirmDialog> m_dialog;
};

// A row whose "Switch off" asks the model, and that knows our own entry.
[[nodiscard]] LaunchRow* makeLaunchRow(AppModel& model, const LaunchItem& item, bool showWhy,
                                       QWidget* parent = nullptr);
