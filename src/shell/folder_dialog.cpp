#include "shell/folder_dialog.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

#include <memory>

namespace {

// The toolkit's dialog, which turns its own words to a new language as it
// opens or when the language changes while it shows, and keeps the
// confirming button's word the caller gave it through such a change.
class FolderDialog : public QFileDialog {
public:
    FolderDialog(QWidget* parent, const QString& caption, QString prompt)
        : QFileDialog(parent, caption), m_prompt(std::move(prompt))
    {
    }

    // Sets the confirming button's word; call once the options are set.
    void keepPrompt()
    {
        if (!m_prompt.isEmpty())
            setLabelText(QFileDialog::Accept, m_prompt);
    }

protected:
    // After the dialog and its button box have taken the new language's
    // words, which puts the toolkit's own on the confirming button.
    bool event(QEvent* event) override
    {
        const bool handled = QFileDialog::event(event);
        if (event->type() == QEvent::LanguageChange)
            keepPrompt();
        return handled;
    }

private:
    QString m_prompt;
};

} // namespace

FolderPicker makeFolderPicker(std::function<QWidget*()> window)
{
    auto open = std::make_shared<QPointer<QFileDialog>>();
    return [window = std::move(window), open](const FolderRequest& request, FolderChosen chosen) {
        if (*open) {
            chosen(std::nullopt);
            return;
        }
        auto* dialog = new FolderDialog(window ? window() : nullptr, request.message, request.prompt);
        dialog->setObjectName(QStringLiteral("folderPicker"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // The same dialog everywhere, so it is modal to our window and testable.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->keepPrompt();
        if (!request.start.isEmpty())
            dialog->setDirectory(request.start);
        dialog->setWindowModality(Qt::WindowModal);
        auto answer = std::make_shared<FolderChosen>(std::move(chosen));
        const auto reply = [answer](std::optional<QString> folder) {
            if (FolderChosen once = std::exchange(*answer, {}))
                once(std::move(folder));
        };
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [reply](const QString& folder) { reply(folder); });
        QObject::connect(dialog, &QFileDialog::finished, dialog, [reply](int) { reply(std::nullopt); });
        QObject::connect(dialog, &QObject::destroyed, [reply] { reply(std::nullopt); });
        *open = dialog;
        dialog->open();
    };
}
