#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class GhostButton;
class DangerButton;
class QLabel;

// A confirmation before something is destroyed (or, with Role::Plain, put
// away where it can come back from): a title, a message, one action button
// and our own "Cancel", which is both the default and the
// escape button (Return and Escape cancel; only a click, or Space once tabbed
// to, destroys). It answers once: whatever follows the first answer does
// nothing, and unanswered() resolves a close from outside as a cancel.
class ConfirmDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 320;

    // The action button's look: the danger colour, or the quiet tinted one.
    enum class Role { Destructive, Plain };

    ConfirmDialog(const QString& title, const QString& message, const QString& destructive,
                  std::function<void()> onConfirm, std::function<void()> onCancel, QWidget* parent = nullptr,
                  Role role = Role::Destructive);

    [[nodiscard]] std::function<void()> unanswered() const;
    [[nodiscard]] bool answered() const { return m_state->answered; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] GhostButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] GhostButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] Role role() const { return m_role; }

    // Shows it in the window's overlay as a sheet of `kind`: answering
    // closes it first, a close from outside cancels.
    static ConfirmDialog* present(QWidget* from, const QString& kind, const QString& title, const QString& message,
                                  const QString& destructive, std::function<void()> onConfirm,
                                  std::function<void()> onCancel = {}, Role role = Role::Destructive);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct State {
        bool answered = false;
        std::function<void()> onConfirm;
        std::function<void()> onCancel;
    };
    void answer(bool confirm);

    std::shared_ptr<State> m_state;
    QLabel* m_title = nullptr;
    GhostButton* m_cancel = nullptr;
    GhostButton* m_confirm = nullptr;
    Role m_role = Role::Destructive;
};
