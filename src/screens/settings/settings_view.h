#pragma once

#include "design/components/confirm_dialog.h"
#include "screens/common/screen_frame.h"

#include <QtCore/QPointer>

class AppModel;
class Avatar;
class FitLabel;
class MiniStat;
class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class SegmentedControl;
class SettingsRow;
class Switch;

// The profile and settings screen: a header that greets the user, the
// profile card (avatar, name, colour, four figures) and six groups of
// settings. Every change is written at once to the preferences, which every
// other part of the window follows; the screen keeps nothing of its own but
// the login entry's state, read on entry and after each switch. A change of
// language builds the page anew.
class SettingsView : public ScreenFrame {
    Q_OBJECT

public:
    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

    // The confirmation open now, if any.
    [[nodiscard]] ConfirmDialog* dialog() const { return m_dialog; }
    // Whether the login entry was on when last read.
    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }

private:
    void build();
    void rebuildSoon();
    void refresh();
    void refreshProfile();
    void refreshName();
    void refreshGroups();
    [[nodiscard]] QWidget* buildProfile();
    // The six groups, in settings_groups.cpp.
    [[nodiscard]] QWidget* buildAppearance();
    [[nodiscard]] QWidget* buildCleaning();
    [[nodiscard]] QWidget* buildComputer();
    [[nodiscard]] QWidget* buildNotices();
    [[nodiscard]] QWidget* buildPrivacy();
    [[nodiscard]] QWidget* buildAbout();

    void setLaunchAtLogin(bool on);
    void askToEmpty();
    void askToErase();

    AppModel& m_model;
    bool m_launchAtLogin = false;
    bool m_rebuildQueued = false;
    bool m_trayShown = false;
    QPointer<ConfirmDialog> m_dialog;

    // What follows the header, rebuilt with the language: its layout and widgets.
    QHBoxLayout* m_page = nullptr;
    QList<QWidget*> m_built;
    Avatar* m_avatar = nullptr;
    FitLabel* m_nameLine = nullptr;
    QLabel* m_since = nullptr;
    QLineEdit* m_nameField = nullptr;
    QList<QAbstractButton*> m_swatches;
    QList<MiniStat*> m_stats;
    SegmentedControl* m_theme = nullptr;
    QComboBox* m_language = nullptr;
    QComboBox* m_days = nullptr;
    Switch* m_ambient = nullptr;
    Switch* m_login = nullptr;
    Switch* m_menuBar = nullptr;
    Switch* m_lowDisk = nullptr;
    Switch* m_weekly = nullptr;
    SettingsRow* m_loginRow = nullptr;
    SettingsRow* m_accessRow = nullptr;
    QWidget* m_blocked = nullptr; // the blocked row and its divider
    SettingsRow* m_emptyRow = nullptr;
    QAbstractButton* m_empty = nullptr;
};

// The settings module's screen.
[[nodiscard]] QWidget* makeSettingsScreen(AppModel& model, QWidget* parent);
