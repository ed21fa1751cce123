/*
 * Finds the home Trash's item and record folders through HomeLayout, pairs a thrown item with its
 * .trashinfo record, and reads that record only to get a display name. label chains recordOf, a
 * size-capped SmallFile::read and originalPath, and falls back to the item's own name when any
 * step fails. counted works on paths alone.
 */
#include "engine/junk/trash_folder.h"

#include "platform/home_layout.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>

#include <sys/stat.h>

namespace {

// Everything after the last slash; a path with no slash comes back whole (lastIndexOf gives -1),
// and one ending in a slash gives an empty name.
QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString TrashFolder::itemsFolder()
{
    return HomeLayout::resolve(QStringLiteral(".Trash/files"));
}

QString TrashFolder::recordsFolder()
{
    return HomeLayout::resolve(QStringLiteral(".Trash/info"));
}

std::optional<QString> TrashFolder::recordOf(const QString& item)
{
    const QString clean = QDir::cleanPath(item);
    const QString name = nameOf(clean);
    // The cleaned item must equal itemsFolder()/name exactly, so anything nested deeper in files
    // or lying elsewhere has no record.
    if (name.isEmpty() || clean != itemsFolder() + QLatin1Char('/') + name)
        return std::nullopt;
    const QString record = recordsFolder() + QLatin1Char('/') + name + QStringLiteral(".trashinfo");
    struct stat st {};
    if (::lstat(QFile::encodeName(record).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return record;
}

std::optional<QString> TrashFolder::originalPath(const QByteArray& record)
{
    // Keys count only inside a [Trash Info] group, and any later group header switches that off
    // again. The first Path key there decides, and an empty value yields absent.
    bool inGroup = false;
    for (const QByteArray& raw : record.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != "Path")
            continue;
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (value.isEmpty())
            return std::nullopt;
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return std::nullopt;
}

QString TrashFolder::label(const QString& item)
{
    const QString own = nameOf(QDir::cleanPath(item));
    const auto record = recordOf(item);
    if (!record)
        return own;
    const auto text = SmallFile::read(*record, kMaxRecordBytes);
    if (!text)
        return own;
    const auto original = originalPath(*text);
    if (!original)
        return own;
    QString path = *original;
    // Trailing slashes are dropped so that /a/dir/ still gives dir; an original of / ends empty
    // and the item's own name is used.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = nameOf(path);
    return name.isEmpty() ? own : name;
}

// Example: an entry /h/.Trash/files/x adds /h/.Trash/info/x.trashinfo to the set, and an entry at
// exactly that path is left out. The trash is derived from each entry's own path, so any parent
// folder named files qualifies.
QList<Quarantine::Entry> TrashFolder::counted(const QList<Quarantine::Entry>& entries)
{
    QSet<QString> records;
    for (const Quarantine::Entry& entry : entries) {
        const QString item = QDir::cleanPath(entry.original);
        const QString files = item.section(QLatin1Char('/'), 0, -2);
        if (nameOf(files) != QLatin1String("files"))
            continue;
        const QString trash = files.section(QLatin1Char('/'), 0, -2);
        records.insert(trash + QStringLiteral("/info/") + nameOf(item) + QStringLiteral(".trashinfo"));
    }
    // With no entry inside a files folder, the list comes back unchanged.
    if (records.isEmpty())
        return entries;
    QList<Quarantine::Entry> out;
    for (const Quarantine::Entry& entry : entries) {
        if (!records.contains(QDir::cleanPath(entry.original)))
            out.append(entry);
    }
    return out;
}
