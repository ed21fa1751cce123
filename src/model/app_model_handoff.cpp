/*
 * Moves chosen files to a folder on another disk, putting each original into the quarantine only
 * after its copy is verified. handOff drops repeated paths and videos still being compressed, then
 * asks for a destination folder. answerHandOff measures the files on a pool, checks the
 * destination and offers a pending move for confirmation. Confirming queues performHandOff, which
 * copies at lowered I/O priority and runs a Mover built on the main thread for the verified
 * originals only, then publishes the counts, the arrival and a toast. The last three methods only
 * query or open the system's disk access settings.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"

#include "engine/clutter/disk_handoff.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"
#include "model/error_text.h"
#include "model/failure_text.h"
#include "model/tilde_path.h"
#include "platform/disk_access.h"
#include "platform/home_layout.h"
#include "platform/io_priority.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <cerrno>

namespace {

// The path is cleaned first because QFileInfo gives an empty name for a trailing slash:
// "/Users/a/Movies/" cleans to "/Users/a/Movies", whose name is "Movies".
QString fileName(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// The third field stays empty here, while the map's folder request passes the home folder in that
// slot.
FolderRequest destinationRequest()
{
    return {Text::pick("Move here", "Pasar aquí"),
            Text::pick("Choose a folder on another disk (an external one, for example).",
                       "Elige una carpeta en otro disco (por ejemplo, uno externo)."),
            QString()};
}

// QString::arg fills the lowest-numbered placeholder still present, so in the singular wording,
// which has no %1, the quoted disk name lands in %2.
QString headline(qsizetype count, const QString& disk)
{
    return Text::count(count, {"Move 1 file to %2?", "¿Pasar 1 archivo a %2?"},
                       {"Move %1 files to %2?", "¿Pasar %1 archivos a %2?"})
        .arg(Text::quoted(disk));
}

// Only the folder's last component is shown, quoted, and the days arrive already formatted by the
// caller.
QString note(const QString& folder, const QString& days)
{
    return Text::pick("I copy each one to %1, check the copy is identical, and only then does the original wait %2 "
                      "in quarantine. If anything fails, the original stays.",
                      "Copio cada uno a %1, compruebo que la copia es idéntica y solo entonces el original espera %2 "
                      "en la cuarentena. Si algo falla, el original se queda.")
        .arg(Text::quoted(fileName(folder)), days);
}

QString movedText(qsizetype count, const QString& disk, qint64 bytes, const QString& days)
{
    return Text::pick("Moved %1 to %2 (%3). The originals wait %4 in quarantine.",
                      "Pasé %1 a %2 (%3). Los originales esperan %4 en la cuarentena.")
        .arg(QString::number(count), Text::quoted(disk), Text::bytes(bytes), days);
}

// A copy that didn't prove identical is the usual reason; any other is named.
QString failedText(const QList<ItemFailure>& failed)
{
    // An EIO on every failure gets the wording without reasons; any mix of errors lists them
    // through FailureText::reasons.
    if (FailureText::allOf(failed, {EIO}))
        return Text::pick(" %1 couldn't be copied correctly and stayed where it was.",
                          " %1 no se pudo copiar bien y se quedó donde estaba.")
            .arg(failed.size());
    // Both wordings begin with a space so they can be appended to the moved sentence;
    // performHandOff trims it when this text stands alone.
    return Text::pick(" %1 couldn't be copied (%2) and stayed where it was.",
                      " %1 no se pudo copiar (%2) y se quedó donde estaba.")
        .arg(failed.size())
        .arg(FailureText::reasons(failed));
}

QString nothingCopiedText(const QString& disk)
{
    return Text::pick("I couldn't copy anything to %1. Nothing was touched.", "No pude copiar nada a %1. No se tocó nada.")
        .arg(Text::quoted(disk));
}

} // namespace

void AppModel::handOff(const QStringList& chosen)
{
    // A file named twice would be copied twice and counted twice.
    QStringList urls;
    QSet<QString> seen;
    for (const QString& url : chosen) {
        // Paths are compared after cleaning but the caller's spelling is kept: "/a/b/" and "/a/b"
        // both clean to "/a/b", so only the first one given is passed on.
        const QString clean = QDir::cleanPath(url);
        if (!seen.contains(clean)) {
            seen.insert(clean);
            urls << url;
        }
    }
    // Videos being compressed are dropped here with a toast of their own; when nothing is left, no
    // folder is asked for.
    urls = withoutCompressing(urls);
    if (urls.isEmpty())
        return;
    // The picker answers later, so the callback holds a QPointer and does nothing if the model is
    // gone, the dialog was cancelled or the path is empty.
    const QPointer<AppModel> self(this);
    m_env->pickFolder(destinationRequest(), [self, urls](std::optional<QString> chosen) {
        if (self && chosen && !chosen->isEmpty())
            self->answerHandOff(urls, *chosen);
    });
}

// The pool job returns a Checked by value, so the main-thread step receives sizes, a possible
// problem and the volume name without touching the disk again.
QFuture<void> AppModel::answerHandOff(const QStringList& urls, const QString& folder)
{
    struct Checked {
        QList<Quarantine::Item> items;
        std::optional<DiskHandoff::Problem> problem;
        QString disk;
    };
    // Same disk as the home folder, wherever the files themselves lie.
    const QString home = HomeLayout::home();
    const QPointer<AppModel> self(this);
    return settle(
        m_pools->utility([urls, folder, home](std::stop_token stop) {
            Checked checked;
            qint64 total = 0;
            for (const QString& url : urls) {
                if (stop.stop_requested())
                    return checked;
                // Each size is measured with the same stop token, so a stop interrupts a long
                // folder walk as well as the loop.
                checked.items.append({url, DiskUsage::size(url, stop)});
                total += checked.items.last().bytes;
            }
            // The check gets the summed size of all items and the home folder; the volume name is
            // read only when the check finds nothing wrong.
            checked.problem = DiskHandoff::problem(folder, total, home);
            if (!checked.problem)
                checked.disk = DiskHandoff::volumeName(folder);
            return checked;
        }),
        [this, self, folder](const Checked& checked) {
            // With a problem, only its message is shown and no pending move is set.
            if (checked.problem) {
                setMessage(checked.problem->message());
                return;
            }
            // Items and disk are copied into locals so the confirm action captures values that
            // outlive this call.
            const QList<Quarantine::Item> items = checked.items;
            const QString disk = checked.disk;
            QList<PendingMove::Line> lines;
            for (const Quarantine::Item& item : items)
                lines.append(PendingMove::Line(fileName(item.path), TildePath::folderOf(item.path), item.bytes));
            // The quarantine wait is read now for the sheet; performHandOff reads it again for its
            // final toast.
            const QString days = Prefs::days(settings().quarantineDays());
            setPendingMove(PendingMove(lines, headline(items.size(), disk), note(folder, days),
                                       Text::pick("Move to disk", "Pasar al disco"), {},
                                       [self, items, folder, disk] {
                                           if (!self)
                                               return;
                                           // Started from the event loop, not inside the sheet's answer.
                                           QMetaObject::invokeMethod(
                                               self,
                                               [self, items, folder, disk] {
                                                   self->performHandOff(items, folder, disk);
                                               },
                                               Qt::QueuedConnection);
                                       }));
        },
        [this](const std::exception_ptr& error) {
            if (error)
                setMessage(quarantineFailedText(error));
        });
}

void AppModel::performHandOff(const QList<Quarantine::Item>& items, const QString& folder, const QString& disk)
{
    // The busy flag is set before the job starts; both the publish step and the recovery clear it.
    assign(m_handingOff, true, &AppModel::handingOffChanged);
    QStringList paths;
    for (const Quarantine::Item& item : items)
        paths.append(item.path);
    struct HandedOff {
        DiskHandoff::CopyResult copy;
        QList<Quarantine::Item> copied;
        Stored stored;
    };
    // The Mover is made here on the main thread and copied into the job, which never reads the
    // model itself.
    const Mover mover = moveLater();
    settle(
        m_pools->utility([paths, folder, items, mover, copyToDisk = m_env->copyToDisk](std::stop_token stop) {
            HandedOff done;
            {
                // The braces end the lowered I/O priority before the quarantine move, so only the
                // copying runs lowered.
                const IoPriorityScope lowered;
                done.copy = copyToDisk(paths, folder, stop);
            }
            // A model closing meanwhile publishes nothing, so no original
            // moves unannounced; the verified copies stay on the other disk.
            if (stop.stop_requested())
                return done;
            // Only the originals whose copies proved identical go into the quarantine.
            for (const Quarantine::Item& item : items) {
                // Matching is by exact string against the copy result, so an item enters the
                // quarantine only if its own path is listed as copied.
                if (done.copy.copied.contains(item.path))
                    done.copied.append(item);
            }
            done.stored = mover(done.copied);
            return done;
        }),
        [this, disk](const HandedOff& done) {
            Transaction transaction(*this);
            const DiskHandoff::CopyResult& copy = done.copy;
            const MoveResult result = publishMove(done.copied, done.stored);
            // gone starts with the cleaned paths that moved, and each copied URL whose cleaned
            // form moved is added in its own spelling, so forget sees both: "/x/y/" copied and
            // "/x/y" moved adds "/x/y/" and counts one arrival.
            PathSet gone = result.moved;
            qsizetype arrived = 0;
            for (const QString& url : copy.copied) {
                if (result.moved.contains(QDir::cleanPath(url))) {
                    gone.insert(url);
                    ++arrived;
                }
            }
            forget(gone);
            // The arrival is announced only when bytes actually reached the quarantine.
            if (result.bytes > 0)
                assign(m_arrival, std::optional<Arrival>(Arrival{QUuid::createUuid(), result.bytes, result.batchID}),
                       &AppModel::arrivalChanged);

            // Only originals that reached the quarantine count as moved; when
            // none did, the verified copies stay on the other disk and the
            // move's own message says why, so no toast claims success.
            const qsizetype failed = copy.failed.size();
            if (copy.copied.isEmpty()) {
                notify(nothingCopiedText(disk), failed >= 1 ? Toast::Tone::Info : Toast::Tone::Success);
            } else if (arrived >= 1) {
                QString text = movedText(arrived, disk, result.bytes, Prefs::days(settings().quarantineDays()));
                if (failed >= 1)
                    text += failedText(copy.failed);
                // Success needs no failures and every copy arrived: 3 copied, 3 arrived, 0 failed
                // is Success; 3 copied and 2 arrived is Info.
                const bool allArrived = failed == 0 && arrived == copy.copied.size();
                notify(text, allArrived ? Toast::Tone::Success : Toast::Tone::Info);
            } else if (failed >= 1) {
                notify(failedText(copy.failed).trimmed(), Toast::Tone::Info);
            }
            // The busy flag clears last, inside the same transaction as the toast.
            assign(m_handingOff, false, &AppModel::handingOffChanged);
        },
        [this](const std::exception_ptr& error) {
            // The recovery gets no listing from the job, so it clears the flag, shows the error
            // and reloads the batches itself.
            assign(m_handingOff, false, &AppModel::handingOffChanged);
            if (error)
                setMessage(quarantineFailedText(error));
            refreshBatches();
        });
}

bool AppModel::hasFullDiskAccess() const
{
    return DiskAccess::fullDiskAccess();
}

void AppModel::openFullDiskAccessSettings()
{
    DiskAccess::openSettings(DiskAccess::Pane::FullDiskAccess);
}

void AppModel::openFolderAccessSettings()
{
    DiskAccess::openSettings(DiskAccess::Pane::FilesAndFolders);
}
