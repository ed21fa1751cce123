#include "shell/folder_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFileDialog>

#include <memory>

FolderPicker makeFolderPicker(std::function<QWidget*()> window)
{
    auto open = std::make_shared<QPointer<QFileDialog>>();
    return [window = std::move(window), open](const FolderRequest& request, FolderChosen chosen) {
        if (*open) {
            chosen(std::nullopt);
            return;
        }
        auto* dialog = new QFileDialog(window ? window() : nullptr, request.message);
        dialog->setObjectName(QStringLiteral("folderPicker"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // The same dialog everywhere, so it is modal to our window and testable.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        if (!request.prompt.isEmpty())
            dialog->setLabelText(QFileDialog::Accept, request.prompt);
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
