/*
 * Builds a confirmation widget with a title, a message, Cancel and one action button, and sends
 * every way of answering through answer(), which runs a callback at most once. The answered flag
 * and both callbacks live in a shared State, so unanswered() can give an overlay host a closure
 * that still resolves as a cancel after the widget is gone. present() wraps the caller's callbacks
 * so that the host finishes the dialog before they run. Key filters on the children make Return,
 * Enter and Escape cancel wherever focus is.
 */
#include "design/components/confirm_dialog.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/overlay_host.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// All three keys count as an answer, and each of them declines; none of them ever confirms.
bool isAnswerKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

} // namespace

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& destructive,
                             std::function<void()> onConfirm, std::function<void()> onCancel, QWidget* parent,
                             Role role)
    : QWidget(parent), m_state(std::make_shared<State>()), m_role(role)
{
    setObjectName(QStringLiteral("confirmDialog"));
    m_state->onConfirm = std::move(onConfirm);
    m_state->onCancel = std::move(onCancel);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = plainTextLabel(title, systemFont(15, QFont::DemiBold), Adaptive::Ink);
    m_title->setObjectName(QStringLiteral("confirmDialogTitle"));
    // The sheet's dialog is named by its question.
    setWindowTitle(title);
    column->addWidget(m_title);
    column->addWidget(plainTextLabel(message, systemFont(13), Adaptive::InkSoft));
    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    m_cancel = new GhostButton(Text::pick("Cancel", "Cancelar"));
    m_cancel->setObjectName(QStringLiteral("confirmDialogCancel"));
    // m_confirm is held as a GhostButton*, so the danger button is kept through that type too;
    // with Role::Plain the action looks like Cancel.
    m_confirm = role == Role::Destructive ? new DangerButton(destructive) : new GhostButton(destructive);
    m_confirm->setObjectName(QStringLiteral("confirmDialogConfirm"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    // Both clicks go through answer(), so a click after the first answer does nothing.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { answer(true); });
    // Return is the default button's (Cancel) wherever focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QString ConfirmDialog::title() const { return m_title->text(); }

std::function<void()> ConfirmDialog::unanswered() const
{
    // The closure captures the shared State and not this, so it can run after the dialog is
    // deleted. Because it shares the answered flag with answer(), whichever runs first wins and
    // the other returns.
    return [state = m_state] {
        if (std::exchange(state->answered, true))
            return;
        if (state->onCancel)
            state->onCancel();
    };
}

ConfirmDialog* ConfirmDialog::present(QWidget* from, const QString& kind, const QString& title,
                                      const QString& message, const QString& destructive,
                                      std::function<void()> onConfirm, std::function<void()> onCancel, Role role)
{
    OverlayHost* host = OverlayHost::of(from);
    // Without a host nothing is shown, nullptr comes back and neither callback ever runs.
    if (!host)
        return nullptr;
    // The dialog is built with empty callbacks because the wrappers below need its pointer; they
    // are set straight afterwards.
    auto* dialog = new ConfirmDialog(title, message, destructive, {}, {}, nullptr, role);
    // The QPointer goes null if the host is destroyed, so the wrappers then skip finish() but
    // still run the caller's code.
    QPointer<OverlayHost> guard(host);
    // Close first, then act: the host must not hold a dialog that answered.
    dialog->m_state->onConfirm = [guard, dialog, run = std::move(onConfirm)] {
        if (guard)
            guard->finish(dialog);
        if (run)
            run();
    };
    dialog->m_state->onCancel = [guard, dialog, run = std::move(onCancel)] {
        if (guard)
            guard->finish(dialog);
        if (run)
            run();
    };
    // The host gets unanswered(), so any close it makes on its own resolves as a cancel.
    host->present(kind, dialog, dialog->unanswered());
    return dialog;
}

void ConfirmDialog::answer(bool confirm)
{
    // std::exchange sets the flag and returns its old value, so only the first call gets past
    // here.
    if (std::exchange(m_state->answered, true))
        return;
    // Copied, so the callable being run stays alive even if running it finishes and destroys this
    // dialog.
    const std::function<void()> run = confirm ? m_state->onConfirm : m_state->onCancel;
    if (run)
        run();
}

bool ConfirmDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isAnswerKey(static_cast<QKeyEvent*>(event)->key())) {
        answer(false);
        return true;
    }
    // The matching release is swallowed as well, so a focused button never sees it.
    if (event->type() == QEvent::KeyRelease && isAnswerKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ConfirmDialog::keyPressEvent(QKeyEvent* event)
{
    // This covers presses that reach the dialog itself rather than a filtered child.
    if (isAnswerKey(event->key())) {
        answer(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConfirmDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The default button holds focus, so a stray Space cancels too.
    m_cancel->setFocus(Qt::OtherFocusReason);
}
