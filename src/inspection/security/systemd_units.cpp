#include "inspection/security/systemd_units.h"

#include "platform/file_ops.h"
#include "platform/machine_root.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace {

// systemd's unit folders, the first to name a unit deciding what it is.
const QStringList& unitFolders()
{
    static const QStringList folders{
        QStringLiteral("/etc/systemd/system"),     QStringLiteral("/run/systemd/system"),
        QStringLiteral("/usr/local/lib/systemd/system"), QStringLiteral("/usr/lib/systemd/system"),
        QStringLiteral("/lib/systemd/system"),
    };
    return folders;
}

} // namespace

std::optional<bool> SystemdUnits::timerRuns(const QString& unit)
{
    bool found = false;
    for (const QString& folder : unitFolders()) {
        const QString path = folder + QLatin1Char('/') + unit;
        const QFileInfo entry(MachineRoot::resolve(path));
        if (!entry.exists() && !entry.isSymLink())
            continue;
        const auto target = MachineRoot::followLinks(path);
        if (target == QLatin1String("/dev/null"))
            return false; // masked
        const QFileInfo real(MachineRoot::resolve(target.value_or(path)));
        if (!real.exists())
            continue; // a dangling link names no unit
        if (real.isFile() && real.size() == 0)
            return false; // masked
        found = true;
        break;
    }
    if (!found)
        return std::nullopt;
    return wanted(unit, unitFolders()).value_or(false);
}

std::optional<bool> SystemdUnits::wanted(const QString& unit, const QStringList& folders)
{
    bool listed = false;
    for (const QString& folder : folders) {
        const auto real = MachineRoot::followLinks(folder);
        const auto entries = real ? FileOps::list(MachineRoot::resolve(*real)) : std::nullopt;
        listed = listed || entries.has_value();
        for (const FileOps::DirEntry& e : entries.value_or(QList<FileOps::DirEntry>())) {
            if (!e.name.endsWith(QLatin1String(".wants")) && !e.name.endsWith(QLatin1String(".requires")))
                continue;
            // The link itself enables it, wherever it leads.
            const QFileInfo link(MachineRoot::resolve(*real + QLatin1Char('/') + e.name + QLatin1Char('/') + unit));
            if (link.isSymLink() || link.exists())
                return true;
        }
    }
    if (!listed)
        return std::nullopt;
    return false;
}
