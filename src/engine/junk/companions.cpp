/*
 * Finds the companion file that must travel with a quarantined item, and keeps companions out of a
 * batch's count. A Trash item's record is looked up first through TrashFolder. Otherwise, an item
 * sitting directly in the emulator devices folder gets its pointer from Simulators. counted starts
 * from TrashFolder's own counting, then drops every .ini that a .avd in the same batch accounts
 * for.
 */
#include "engine/junk/companions.h"

#include "engine/junk/simulators.h"
#include "engine/junk/trash_folder.h"

#include <QtCore/QDir>
#include <QtCore/QSet>

std::optional<QString> Companions::of(const QString& item)
{
    if (auto record = TrashFolder::recordOf(item))
        return record;
    // Takes the parent path (sections 0 to -2): "/d/avd/Pixel.avd" gives "/d/avd". Only items
    // directly inside the devices folder qualify.
    if (QDir::cleanPath(item).section(QLatin1Char('/'), 0, -2) == Simulators::devicesFolder())
        return Simulators::pointerOf(item);
    return std::nullopt;
}

QList<Quarantine::Entry> Companions::counted(const QList<Quarantine::Entry>& entries)
{
    const QList<Quarantine::Entry> shown = TrashFolder::counted(entries);
    // A device folder <name>.avd takes its pointer <name>.ini along.
    QSet<QString> pointers;
    for (const Quarantine::Entry& entry : shown) {
        const QString item = QDir::cleanPath(entry.original);
        if (item.endsWith(QLatin1String(".avd")))
            pointers.insert(item.chopped(4) + QStringLiteral(".ini"));
    }
    // With no device folder in the batch, TrashFolder's result is returned unchanged.
    if (pointers.isEmpty())
        return shown;
    QList<Quarantine::Entry> out;
    for (const Quarantine::Entry& entry : shown) {
        if (!pointers.contains(QDir::cleanPath(entry.original)))
            out.append(entry);
    }
    return out;
}
