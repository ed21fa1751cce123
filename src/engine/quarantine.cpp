#include "engine/quarantine.h"

#include "platform/autostart_entries.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace {

const QString kManifestName = QStringLiteral("manifest.json");
const QString kNeverIndexName = QStringLiteral(".metadata_never_index");
constexpr int kIdAttempts = 16;
constexpr double kSecondsPerDay = 86400;
// Far above any real manifest; only keeps a stray huge file from being read.
constexpr qint64 kMaxManifestBytes = qint64(1) << 30;

[[noreturn]] void fail(int error, const char* what)
{
    throw std::system_error(std::error_code(error, std::generic_category()), what);
}

// The last component of a path the way a file URL names it: trailing slashes
// ignored, so "a/b/" gives "b", while "/" and "" give "".
QString lastComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    if (end == 0)
        return {};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

QString parentOf(const QString& cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : cleanPath.left(slash);
}

// A stored name may only name a child of the batch folder other than the
// manifest; a NUL would cut the path short when it reaches the system.
bool isChildName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && name != kManifestName && !name.contains(QChar(0));
}

bool startsBelow(const QString& path, const QString& folder)
{
    return path.size() > folder.size() + 1 && path.startsWith(folder)
        && path.at(folder.size()) == QLatin1Char('/');
}

double waitSeconds(const Quarantine::Batch& batch)
{
    return batch.keepDays.value_or(Quarantine::kDefaultKeepDays) * kSecondsPerDay;
}

} // namespace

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
    // A switched-off autostart entry moves from its folder's real path, which
    // may differ from the configured one when a folder above is a link.
    const QString autostart = QDir::cleanPath(AutostartEntries::userFolder());
    out << autostart;
    const QString real = QDir(autostart).canonicalPath();
    if (!real.isEmpty() && real != autostart)
        out << real;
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
    const auto allowed = std::find_if(m_allowedRoots.cbegin(), m_allowedRoots.cend(),
                                      [&](const QString& a) { return startsBelow(p, QDir::cleanPath(a)); });
    if (allowed == m_allowedRoots.cend())
        return std::nullopt;
    const qsizetype rootLength = QDir::cleanPath(*allowed).size();
    // A linked folder on the way could lead the item anywhere; the allowed
    // root itself and the item are not looked at.
    for (QString cur = parentOf(p); cur.size() > rootLength; cur = parentOf(cur)) {
        if (FileOps::isSymlink(cur).value_or(false))
            return std::nullopt;
    }
    return p;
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

void Quarantine::prepareRoot() const
{
    if (const int error = FileOps::makePath(m_root))
        fail(error, "cannot create the quarantine folder");
    // Neither backups nor desktop search have any business in here.
    FileOps::setAttribute(m_root, "user.xdg.robots.backup", "false");
    FileOps::setAttribute(m_root, "user.xdg.robots.index", "false");
    FileOps::createEmptyFile(m_root + QLatin1Char('/') + kNeverIndexName);
}

Quarantine::MoveResult Quarantine::move(const QList<Item>& items, const QDateTime& now, double keepDays)
{
    prepareRoot();

    // The batch folder is made exclusively: an id that is already taken gets a
    // new random part, so two moves never share a folder or a manifest.
    QString id;
    QString dir;
    QString man;
    for (int attempt = 0;; ++attempt) {
        id = newID(now);
        const auto d = batchDir(id);
        const auto m = manifest(id);
        if (!d || !m)
            fail(EINVAL, "invalid quarantine batch name");
        const int error = FileOps::makeDirectory(*d);
        if (error == 0) {
            dir = *d;
            man = *m;
            break;
        }
        if (error != EEXIST || attempt + 1 == kIdAttempts)
            fail(error, "cannot create the quarantine batch folder");
    }

    const std::optional<quint64> rootVolume = volume(m_root);
    QStringList refused;
    QSet<QString> seen;
    QList<qsizetype> candidates;
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QString clean = QDir::cleanPath(items.at(n).path);
        // Only what a restore could put back moves in (never a relative path,
        // the quarantine or what lies in it, nor a place outside the allowed
        // roots or below a linked folder), and never a folder holding the
        // quarantine.
        if (!safeOriginal(clean) || startsBelow(m_root, clean)) {
            refused << items.at(n).path;
            continue;
        }
        if (rootVolume) {
            const auto itemVolume = volume(parentOf(clean));
            if (itemVolume && *itemVolume != *rootVolume) {
                refused << items.at(n).path;
                continue;
            }
        }
        // The same item named twice moves once.
        if (!seen.contains(clean)) {
            seen.insert(clean);
            candidates << n;
        }
    }

    // An item inside another one of the batch travels with it: moved on its
    // own it would come back first and then block its folder's way back.
    Batch planned{id, now.toUTC(), {}, keepDays};
    QList<qsizetype> inputs; // the input index of each planned entry
    QList<std::pair<qsizetype, QString>> carried; // input index, the outermost folder it travels in
    for (const qsizetype n : candidates) {
        const QString clean = QDir::cleanPath(items.at(n).path);
        QString holder;
        for (QString up = parentOf(clean); up != QLatin1String("/"); up = parentOf(up)) {
            if (seen.contains(up))
                holder = up;
        }
        if (!holder.isEmpty()) {
            carried.append({n, holder});
            continue;
        }
        planned.entries.append({clean, QString::number(n) + QLatin1Char('-') + lastComponent(clean), items.at(n).bytes});
        inputs << n;
    }

    // The manifest is written before the first item moves: whatever happens
    // midway, every item is either at its old place or named by a manifest.
    if (!FileOps::writeFileAtomically(man, encodeManifest(planned))) {
        FileOps::removeTree(dir);
        fail(EIO, "cannot write the quarantine manifest");
    }

    MoveResult result{{id, planned.date, {}, keepDays}, refused};
    QSet<QString> moved;
    for (qsizetype i = 0; i < planned.entries.size(); ++i) {
        const Entry& entry = planned.entries.at(i);
        // The cleaned path is what the manifest records, so it is what moves:
        // the raw one could lead elsewhere through "..".
        if (FileOps::renameNoReplace(entry.original, dir + QLatin1Char('/') + entry.stored) == 0) {
            result.batch.entries.append(entry);
            moved.insert(entry.original);
        } else {
            result.failed << items.at(inputs.at(i)).path;
        }
    }
    for (const auto& [n, holder] : carried) {
        if (!moved.contains(holder))
            result.failed << items.at(n).path;
    }

    if (result.batch.entries.isEmpty())
        FileOps::removeTree(dir);
    else if (result.batch.entries.size() < planned.entries.size())
        FileOps::writeFileAtomically(man, encodeManifest(result.batch));
    return result;
}

int Quarantine::restore(const Batch& batch) const
{
    if (!isRealBatchFolder(batch.id))
        return 0;
    int restored = 0;
    QList<Entry> left;
    for (const Entry& entry : batch.entries) {
        const auto stored = storedURL(entry, batch.id);
        const auto target = safeOriginal(entry.original);
        // exists() sees a dangling link too; the no-replace rename below is
        // the real check against anything that appears meanwhile.
        if (!stored || !target || FileOps::exists(*target)) {
            left << entry;
            continue;
        }
        (void)FileOps::makePath(parentOf(*target));
        if (FileOps::renameNoReplace(*stored, *target) == 0)
            ++restored;
        else
            left << entry;
    }
    finish(batch, left);
    return restored;
}

bool Quarantine::isRealBatchFolder(const QString& id) const
{
    // The batch may have been listed a while ago: a link put in its place
    // since would lead deletes and moves into whatever it points at.
    const auto dir = batchDir(id);
    return dir && FileOps::isSymlink(*dir) == std::optional<bool>(false);
}

void Quarantine::finish(const Batch& batch, const QList<Entry>& left) const
{
    const auto dir = batchDir(batch.id);
    const auto man = manifest(batch.id);
    if (!dir || !man)
        return;
    if (left.isEmpty()) {
        FileOps::removeTree(*dir);
        return;
    }
    Batch rest = batch;
    rest.entries = left;
    FileOps::writeFileAtomically(*man, encodeManifest(rest));
}

qint64 Quarantine::purge(const Batch& batch) const
{
    if (!isRealBatchFolder(batch.id))
        return 0;
    qint64 freed = 0;
    QList<Entry> left;
    for (const Entry& entry : batch.entries) {
        const auto stored = storedURL(entry, batch.id);
        if (!stored || !FileOps::exists(*stored))
            continue;
        if (FileOps::removeTree(*stored))
            freed += entry.bytes;
        else if (FileOps::exists(*stored))
            left << entry;
    }
    // An entry that could not be deleted keeps the batch: its folder and a
    // manifest naming what is left stay, so it is still listed and the next
    // purge tries again.
    finish(batch, left);
    return freed;
}

qint64 Quarantine::purgeExpired(const QDateTime& now) const
{
    const double nowMs = static_cast<double>(now.toMSecsSinceEpoch());
    qint64 freed = 0;
    for (const Batch& batch : batches()) {
        const double endMs = static_cast<double>(batch.date.toMSecsSinceEpoch()) + waitSeconds(batch) * 1000.0;
        if (endMs <= nowMs)
            freed += purge(batch);
    }
    return freed;
}
