#pragma once

#include "screens/common/screen_frame.h"
#include "screens/security/security_rows.h"

class AppModel;
class AppsGroup;
class InstallersGroup;
class ProtectionsGroup;
class QLabel;
class QVBoxLayout;
class StartGroup;

// The security screen: an honest look at the computer's own defences, what
// starts on its own and who signed it, apps with a broken signature and the
// installers in Downloads. It only looks; its actions are a new check,
// reveal, switching an item off and moving an installer to the quarantine.
// States: not checked, checking, checked; the note shows in every one.
class SecurityView : public ScreenFrame {
    Q_OBJECT

public:
    enum class State { notChecked, checking, checked };

    explicit SecurityView(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QWidget* note() const { return m_note; }
    [[nodiscard]] QWidget* stateWidget() const;
    [[nodiscard]] QLabel* headline() const { return m_headline; }
    [[nodiscard]] QLabel* counts() const { return m_counts; }
    [[nodiscard]] SecurityRows::Tone shieldTone() const { return m_tone; }
    // How often the shield has popped (each time a check comes to an end).
    [[nodiscard]] int pops() const { return m_pops; }
    [[nodiscard]] ProtectionsGroup* protectionsGroup() const { return m_protections; }
    [[nodiscard]] StartGroup* startGroup() const { return m_startGroup; }
    [[nodiscard]] AppsGroup* appsGroup() const { return m_apps; }
    [[nodiscard]] InstallersGroup* installersGroup() const { return m_installers; }

private:
    void build();
    void refresh();
    void check();

    AppModel& m_model;
    State m_state = State::notChecked;
    SecurityRows::Tone m_tone = SecurityRows::Tone::healthy;
    int m_pops = 0;
    bool m_wasDone = false;

    QWidget* m_note = nullptr;
    QWidget* m_start = nullptr;
    QWidget* m_scanning = nullptr;
    QWidget* m_checked = nullptr;
    QWidget* m_shield = nullptr;
    QLabel* m_headline = nullptr;
    QLabel* m_counts = nullptr;
    ProtectionsGroup* m_protections = nullptr;
    StartGroup* m_startGroup = nullptr;
    AppsGroup* m_apps = nullptr;
    InstallersGroup* m_installers = nullptr;
};

// The security module's screen.
[[nodiscard]] QWidget* makeSecurityScreen(AppModel& model, QWidget* parent);
