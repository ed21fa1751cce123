/*
 * Maps machine-wide paths onto the root held in rootSlot and walks symbolic links one component at
 * a time, so every lookup and every link target stays below that root. read chains followLinks,
 * then resolve, then SmallFile::read, while linkTarget reports whether one resolved path is a
 * link.
 */
#include "platform/machine_root.h"

#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace {

// As the kernel allows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

std::optional<QString> linkTarget(const QString& hostPath)
{
    const QByteArray name = QFile::encodeName(hostPath);
    struct stat st {};
    // Absent means the path is not a link or can't be examined, so the walk keeps that part as
    // written.
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink(name.constData(), buffer.data(), buffer.size());
    // A failed or possibly truncated readlink returns an empty target, which followLinks treats as
    // the end of the walk.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
        return QString(); // unreadable: ends the walk
    return QFile::decodeName(QByteArray(buffer.data(), static_cast<qsizetype>(n)));
}

} // namespace

OverrideSlot<QString>& MachineRoot::rootSlot()
{
    static OverrideSlot<QString> root;
    return root;
}

QString MachineRoot::resolve(const QString& absolute)
{
    const QString root = rootSlot().get();
    if (root.isEmpty())
        return absolute;
    // Example: root /tmp/fx and /etc/os-release give /tmp/fx/etc/os-release; cleanPath also folds
    // the doubled slash.
    return QDir::cleanPath(root + QLatin1Char('/') + absolute);
}

std::optional<QString> MachineRoot::followLinks(const QString& absolute)
{
    if (!absolute.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList pending = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList done; // components of the path reached so far
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." at the top is dropped, so the walk never climbs above the root.
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        done << part;
        const QString here = QLatin1Char('/') + done.join(QLatin1Char('/'));
        const std::optional<QString> target = linkTarget(resolve(here));
        if (!target)
            continue;
        // Each link followed counts once; past kMaxLinks the walk is treated as a loop.
        if (target->isEmpty() || ++links > kMaxLinks)
            return std::nullopt;
        // The link is replaced by its target: a relative target continues from the link's folder,
        // an absolute one from the root. Example: /a/b where a points to c continues as /c/b.
        done.removeLast();
        if (target->startsWith(QLatin1Char('/')))
            done.clear();
        pending = target->split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

std::optional<QByteArray> MachineRoot::read(const QString& absolute, qint64 maxBytes)
{
    const std::optional<QString> real = followLinks(absolute);
    if (!real)
        return std::nullopt;
    // The followed path is mapped onto the root again here, because followLinks returns a
    // machine-wide path.
    return SmallFile::read(resolve(*real), maxBytes);
}
