#include "engine/quarantine/quarantine.h"

#include "engine/junk/home_junk.h"
#include "engine/junk/simulators.h"
#include "engine/quarantine/quarantine_paths.h"
#include "platform/autostart_entries.h"
#include "platform/systemd_units.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>
#include <cerrno>
#include <utility>

using namespace QuarantinePaths;

Quarantine::Quarantine(QString root, QStringList allowedRoots)
    : m_root(QDir::cleanPath(root))
    , m_allowedRoots(std::move(allowedRoots))
    , m_cache(std::make_shared<ListingCache>())
{
}

QStringList Quarantine::defaultAllowedRoots()
{
    static const QStringList relative{
        QStringLiteral("Library/Caches"),
        QStringLiteral("Library/Logs"),
        QStringLiteral("Library/Developer"),
        QStringLiteral("Library/Application Support"),
        QStringLiteral("Library/Containers"),
        QStringLiteral("Library/Group Containers"),
        QStringLiteral("Library/LaunchAgents"),
        QStringLiteral(".Trash"),
        QStringLiteral(".npm"),
        QStringLiteral(".gradle"),
        QStringLiteral(".pub-cache"),
        QStringLiteral(".cocoapods"),
        QStringLiteral(".local/state"),
        QStringLiteral(".local/share/xorg"),
        QStringLiteral(".cargo/registry"),
        QStringLiteral("go/pkg"),
        QStringLiteral(".m2"),
        QStringLiteral(".local/share/pnpm"),
        QStringLiteral(".conda"),
        QStringLiteral("miniconda3"),
        QStringLiteral("anaconda3"),
        QStringLiteral("miniforge3"),
        QStringLiteral(".nuget"),
        QStringLiteral(".local/share/TelegramDesktop"),
        QStringLiteral(".var/app/org.telegram.desktop/data"),
        QStringLiteral("snap/telegram-desktop"),
        QStringLiteral("Downloads"),
        QStringLiteral("Desktop"),
        QStringLiteral("Documents"),
        QStringLiteral("Movies"),
        QStringLiteral("Music"),
        QStringLiteral("Pictures"),
    };
    QStringList out;
    out.reserve(relative.size());
    for (const QString& r : relative)
        out << HomeLayout::resolve(r);
    for (const QString& name : singleFiles())
        out << HomeLayout::resolve(name);
    // Idle projects' dependencies come from the folders people keep code in.
    for (const QString& r : HomeJunk::codeFolderNames())
        out << HomeLayout::resolve(r);
    // The emulator's devices, wherever its settings keep them, unless they
    // name the home folder or a folder above it.
    const QString devices = Simulators::devicesFolder();
    const QString home = HomeLayout::home();
    const bool aboveHome = devices == QLatin1String("/") || home == devices
        || home.startsWith(devices + QLatin1Char('/'));
    if (!aboveHome)
        out << devices;
    // A switched-off autostart entry or user unit moves from its folder's
    // real path, which may differ from the configured one when a folder above
    // is a link.
    for (const QString& folder : {AutostartEntries::userFolder(), SystemdUnits::userFolder()}) {
        const QString clean = QDir::cleanPath(folder);
        out << clean;
        const QString real = QDir(clean).canonicalPath();
        if (!real.isEmpty() && real != clean)
            out << real;
    }
    return out;
}

bool Quarantine::isValidID(const QString& id)
{
    if (id.isEmpty() || id.size() > kMaxIDLength)
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || u == u'-';
    });
}

QString Quarantine::newID(const QDateTime& now)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
    QString id = utc.toString(Qt::ISODate);
    id.replace(QLatin1Char(':'), QLatin1Char('-'));
    return id + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(6).toUpper();
}

std::optional<quint64> Quarantine::volume(const QString& path)
{
    return FileOps::deviceOf(path);
}

std::optional<QString> Quarantine::batchDir(const QString& id) const
{
    if (!isValidID(id))
        return std::nullopt;
    return m_root + QLatin1Char('/') + id;
}

std::optional<QString> Quarantine::manifest(const QString& id) const
{
    const auto dir = batchDir(id);
    if (!dir)
        return std::nullopt;
    return *dir + QLatin1Char('/') + kManifestName;
}

std::optional<QString> Quarantine::storedURL(const Entry& entry, const QString& id) const
{
    const auto dir = batchDir(id);
    if (!dir)
        return std::nullopt;
    const QString name = lastComponent(entry.stored);
    if (!isChildName(name))
        return std::nullopt;
    return *dir + QLatin1Char('/') + name;
}

std::optional<QString> Quarantine::safeOriginal(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return std::nullopt;
    const QString p = QDir::cleanPath(path);
    if (p == m_root || startsBelow(p, m_root))
        return std::nullopt;
    const auto allowed = allowedRootOf(p);
    if (!allowed)
        return std::nullopt;
    const qsizetype rootLength = allowed->size();
    // A linked folder on the way could lead the item anywhere; the allowed
    // root itself and the item are not looked at.
    for (QString cur = parentOf(p); cur.size() > rootLength; cur = parentOf(cur)) {
        if (FileOps::isSymlink(cur).value_or(false))
            return std::nullopt;
    }
    return p;
}

const QStringList& Quarantine::singleFiles()
{
    static const QStringList names{QStringLiteral(".xsession-errors.old")};
    return names;
}

std::optional<QString> Quarantine::allowedRootOf(const QString& cleanPath) const
{
    for (const QString& a : m_allowedRoots) {
        const QString root = QDir::cleanPath(a);
        if (startsBelow(cleanPath, root))
            return root;
        // A root naming one of the known single files lets that file move,
        // from the folder that holds it.
        if (cleanPath == root && singleFiles().contains(lastComponent(root)))
            return parentOf(root);
    }
    return std::nullopt;
}

// A batch folder as last listed, kept only while neither the folder (its
// names) nor its manifest has changed, and only once both are old enough that
// a change could not hide inside the same clock tick.
struct Quarantine::ListingCache {
    struct Listing {
        FileOps::Stamp dir;
        FileOps::Stamp manifest;
        std::optional<Batch> batch; // absent: the folder is skipped
    };
    QMutex mutex;
    QHash<QString, Listing> listings;
};

QList<Quarantine::Batch> Quarantine::batches() const
{
    const auto children = FileOps::list(m_root);
    if (!children)
        return {};
    QHash<QString, ListingCache::Listing> known;
    {
        QMutexLocker lock(&m_cache->mutex);
        known = m_cache->listings;
    }
    QHash<QString, ListingCache::Listing> kept;
    const qint64 now = FileOps::nowNs();
    QList<Batch> out;
    for (const FileOps::DirEntry& child : *children) {
        // A batch is a real folder: a link would lead reads and deletes outside.
        if (!child.isDirectory || !isValidID(child.name))
            continue;
        const QString dir = m_root + QLatin1Char('/') + child.name;
        const auto dirStamp = FileOps::stamp(dir);
        const auto manifestStamp = FileOps::stamp(dir + QLatin1Char('/') + kManifestName);
        const auto cached = known.constFind(child.name);
        std::optional<Batch> batch;
        if (dirStamp && manifestStamp && cached != known.cend() && cached->dir == *dirStamp
            && cached->manifest == *manifestStamp) {
            batch = cached->batch;
            kept.insert(child.name, *cached);
        } else {
            batch = readBatch(child.name);
            if (dirStamp && manifestStamp && dirStamp->settled(now) && manifestStamp->settled(now))
                kept.insert(child.name, {*dirStamp, *manifestStamp, batch});
        }
        if (batch)
            out.append(*batch);
    }
    {
        QMutexLocker lock(&m_cache->mutex);
        m_cache->listings = std::move(kept);
    }
    std::stable_sort(out.begin(), out.end(), [](const Batch& a, const Batch& b) { return a.date > b.date; });
    return out;
}

std::optional<Quarantine::Batch> Quarantine::readBatch(const QString& name) const
{
    const QString dir = m_root + QLatin1Char('/') + name;
    const auto data = FileOps::readFile(dir + QLatin1Char('/') + kManifestName, kMaxManifestBytes);
    if (!data)
        return std::nullopt;
    auto batch = decodeManifest(*data);
    if (!batch)
        return std::nullopt;
    batch->id = name;

    // One listing answers for every entry; it sees hidden names and dangling
    // links, which count as present.
    std::optional<QSet<QString>> present;
    if (const auto names = FileOps::list(dir)) {
        present.emplace();
        present->reserve(names->size());
        for (const FileOps::DirEntry& n : *names)
            present->insert(n.name);
    }
    QList<Entry> kept;
    kept.reserve(batch->entries.size());
    for (Entry& e : batch->entries) {
        const QString stored = lastComponent(e.stored);
        if (!isChildName(stored))
            continue;
        if (present ? present->contains(stored) : FileOps::exists(dir + QLatin1Char('/') + stored))
            kept.append(std::move(e));
    }
    if (kept.isEmpty())
        return std::nullopt;
    batch->entries = std::move(kept);
    return batch;
}

