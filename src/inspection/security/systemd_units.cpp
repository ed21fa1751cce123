#include "inspection/security/systemd_units.h"

#include "platform/file_ops.h"
#include "platform/machine_root.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <algorithm>
#include <array>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Load = SystemdUnits::Load;

// systemd follows an alias this many times, no more.
constexpr int kMaxAliases = 8;

// systemd's unit folders for the system manager, the first to name a unit
// deciding what it is: the order `systemd-analyze unit-paths` gives on
// Debian, whose systemd reads /lib/systemd/system before
// /usr/lib/systemd/system (one folder once /usr is merged).
const QStringList& unitFolders()
{
    static const QStringList folders{
        QStringLiteral("/etc/systemd/system.control"),   QStringLiteral("/run/systemd/system.control"),
        QStringLiteral("/run/systemd/transient"),        QStringLiteral("/run/systemd/generator.early"),
        QStringLiteral("/etc/systemd/system"),           QStringLiteral("/etc/systemd/system.attached"),
        QStringLiteral("/run/systemd/system"),           QStringLiteral("/run/systemd/system.attached"),
        QStringLiteral("/run/systemd/generator"),        QStringLiteral("/usr/local/lib/systemd/system"),
        QStringLiteral("/lib/systemd/system"),           QStringLiteral("/usr/lib/systemd/system"),
        QStringLiteral("/run/systemd/generator.late"),
    };
    return folders;
}

bool inUnitFolders(const QString& path)
{
    return std::any_of(unitFolders().cbegin(), unitFolders().cend(), [&](const QString& folder) {
        return path.startsWith(folder + QLatin1Char('/'));
    });
}

// What a link says, as written; absent when it can't be read.
std::optional<QString> linkText(const QString& machinePath)
{
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink(QFile::encodeName(MachineRoot::resolve(machinePath)).constData(), buffer.data(),
                                 buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer.data(), static_cast<qsizetype>(n)));
}

// Where a link of a unit folder leads as systemd judges it: made absolute
// from the folder as systemd names it, every link on the way followed but
// not the last part.
std::optional<QString> destination(const QString& folder, const QString& target)
{
    const QString joined = QDir::cleanPath(target.startsWith(QLatin1Char('/')) ? target
                                                                                : folder + QLatin1Char('/') + target);
    const qsizetype slash = joined.lastIndexOf(QLatin1Char('/'));
    const auto parent = MachineRoot::followLinks(slash <= 0 ? QStringLiteral("/") : joined.left(slash));
    if (!parent)
        return std::nullopt;
    return (*parent == QLatin1String("/") ? QString() : *parent) + joined.mid(slash);
}

// How systemd loads a unit from its file: it opens it through any links.
std::optional<Load> loadFile(const QString& path)
{
    const auto real = MachineRoot::followLinks(path);
    if (!real)
        return Load::fails; // a loop of links
    if (*real == QLatin1String("/dev/null"))
        return Load::masked;
    struct stat st {};
    if (::stat(QFile::encodeName(MachineRoot::resolve(*real)).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional(Load::fails) : std::nullopt;
    if (S_ISCHR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size == 0))
        return Load::masked;
    if (S_ISDIR(st.st_mode))
        return Load::fails; // nothing to read in it
    return Load::loads;
}

std::optional<Load> loadAlias(const QString& unit, int aliases)
{
    if (aliases > kMaxAliases)
        return Load::fails;
    for (const QString& folder : unitFolders()) {
        const auto real = MachineRoot::followLinks(folder);
        if (!real)
            continue;
        const QString path = *real + QLatin1Char('/') + unit;
        struct stat st {};
        if (::lstat(QFile::encodeName(MachineRoot::resolve(path)).constData(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                continue;
            return std::nullopt;
        }
        if (S_ISLNK(st.st_mode)) {
            const auto target = linkText(path);
            const auto leads = target ? destination(folder, *target) : std::nullopt;
            if (!leads)
                continue; // systemd passes over a link it can't follow
            if (inUnitFolders(*leads)) {
                const QString name = leads->section(QLatin1Char('/'), -1);
                // An alias of another type is refused; one of its own name
                // stands for nothing.
                if (name == unit || name.section(QLatin1Char('.'), -1) != unit.section(QLatin1Char('.'), -1))
                    continue;
                return loadAlias(name, aliases + 1);
            }
        }
        return loadFile(path);
    }
    return Load::notFound;
}

} // namespace

std::optional<Load> SystemdUnits::load(const QString& unit)
{
    return loadAlias(unit, 0);
}

std::optional<SystemdUnits::Schedule> SystemdUnits::timer(const QString& timer, const QString& service)
{
    const auto timerLoad = load(timer);
    if (!timerLoad)
        return std::nullopt;
    if (*timerLoad == Load::notFound)
        return Schedule::none;
    if (*timerLoad != Load::loads || !wanted(timer, unitFolders()).value_or(false))
        return Schedule::stopped;
    const auto serviceLoad = load(service);
    if (!serviceLoad)
        return std::nullopt;
    return *serviceLoad == Load::loads ? Schedule::runs : Schedule::stopped;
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
