/*
 * Chooses where the share card is saved and writes it there. makeSaveChooser wraps a non-blocking
 * Qt file dialog whose answer reaches the caller exactly once. request() proposes a folder and a
 * free file name. write() encodes the PNG into a pending file in the target folder, syncs it to
 * disk, and only then publishes it under the chosen name or, when that name is taken, a free one
 * beside it.
 */
#include "screens/activity/card_export.h"

#include "engine/clutter/disk_handoff.h"
#include "platform/home_layout.h"
#include "platform/pending_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QImageWriter>
#include <QtWidgets/QFileDialog>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString kName = QStringLiteral("Tovalin.png");

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

namespace CardExport {

SaveChooser makeSaveChooser(std::function<QWidget*()> window)
{
    // Shared by every call of the returned chooser. The QPointer goes null when the dialog is
    // deleted on close, which lets the next request open a new dialog.
    auto open = std::make_shared<QPointer<QFileDialog>>();
    return [window = std::move(window), open](const SaveRequest& request, SaveChosen chosen) {
        if (*open) {
            chosen(std::nullopt);
            return;
        }
        auto* dialog = new QFileDialog(window ? window() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(QStringLiteral("PNG (*.png)"));
        dialog->setDefaultSuffix(QStringLiteral("png"));
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDirectory(request.folder);
        dialog->selectFile(request.name);
        dialog->setWindowModality(Qt::WindowModal);
        *open = dialog;
        // Answered once: accepted with a file, or closed any other way.
        auto answered = std::make_shared<bool>(false);
        // Choosing a file closes the dialog and destroys it. The shared flag keeps that later
        // destruction from also answering "cancelled".
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen, answered](const QString& file) {
            if (*answered)
                return;
            *answered = true;
            chosen(file);
        });
        // Without a context object, this runs on every way the dialog can end, such as Cancel,
        // Escape or closing the window, and answers nothing unless a file was already chosen.
        QObject::connect(dialog, &QObject::destroyed, [chosen, answered] {
            if (*answered)
                return;
            *answered = true;
            chosen(std::nullopt);
        });
        dialog->open();
    };
}

SaveRequest request()
{
    const QString pictures = HomeLayout::resolve(QStringLiteral("Pictures"));
    // When there is no Pictures directory, the home folder is used.
    const QString folder = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    return {folder, QFileInfo(DiskHandoff::free(kName, folder)).fileName()};
}

Saved write(const QImage& image, const QString& destination)
{
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    // errno is cleared so that a PendingFile failure which sets no error code reports EIO instead
    // of a stale value.
    errno = 0;
    PendingFile pending(folder);
    if (!pending.isOpen())
        return {{}, false, systemError(errno != 0 ? errno : EIO)};
    {
        QFile file;
        // DontCloseHandle leaves the descriptor with the pending file. This scope ends before
        // fsync, so the QFile is gone by then.
        if (!file.open(pending.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return {{}, false, file.errorString()};
        QImageWriter writer(&file, "png");
        if (!writer.write(image))
            return {{}, false, writer.errorString()};
        if (!file.flush())
            return {{}, false, file.errorString()};
    }
    // The data is synced to disk before the file gets its name, so a file under that name is
    // always complete.
    if (::fsync(pending.fd()) != 0)
        return {{}, false, systemError(errno)};
    QString path = target.absoluteFilePath();
    int result = pending.publish(path);
    bool renamed = false;
    // The name was taken after the chooser proposed it, so the file is retried once under the next
    // free name; a second failure is reported as an error.
    if (result == EEXIST) {
        path = DiskHandoff::free(target.fileName(), folder);
        result = pending.publish(path);
        renamed = true;
    }
    if (result != 0)
        return {{}, false, systemError(result)};
    return {path, renamed, std::nullopt};
}

} // namespace CardExport
