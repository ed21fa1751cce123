#include "platform/trash.h"

#include "platform/file_ops.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <unistd.h>

namespace {

// Whether a trashed item landed in a Trash's "files" folder: the home Trash,
// or a volume's ".Trash/<uid>" or ".Trash-<uid>".
bool insideTrash(const QString& trashed, const QString& homeTrash)
{
    const QFileInfo files(QFileInfo(trashed).path());
    if (files.fileName() != QLatin1String("files"))
        return false;
    const QString trash = files.path();
    const QString uid = QString::number(::getuid());
    const QFileInfo root(trash);
    return QDir::cleanPath(trash) == QDir::cleanPath(homeTrash)
        || root.fileName() == QLatin1String(".Trash-") + uid
        || (root.fileName() == uid && QFileInfo(root.path()).fileName() == QLatin1String(".Trash"));
}

} // namespace

OverrideSlot<Trash::Mover>& Trash::moverSlot()
{
    static OverrideSlot<Mover> mover;
    return mover;
}

Trash::Result Trash::move(const QString& path)
{
    if (const Mover fake = moverSlot().get())
        return fake(path);

    // Qt can only make the home Trash when the data folder it lives in exists;
    // without it, Qt 6.4 renames the item into the working folder instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return {.moved = false, .reason = {}};

    QFile item(path);
    if (!item.moveToTrash())
        return {.moved = false, .reason = item.errorString()};
    const QString trashed = item.fileName();
    if (insideTrash(trashed, data + QStringLiteral("/Trash")))
        return {.moved = true, .reason = {}};
    // Somewhere that is not a Trash: put it back where it was.
    if (FileOps::renameNoReplace(trashed, path) != 0)
        return {.moved = false, .reason = QStringLiteral("left at %1").arg(trashed)};
    return {.moved = false, .reason = {}};
}
