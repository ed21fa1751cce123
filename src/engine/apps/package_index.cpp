#include "engine/apps/package_index.h"

#include "platform/cache_file.h"
#include "platform/file_ops.h"
#include "platform/machine_root.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <optional>

// Where QDataStream's containers find them.
namespace PackageIndex {

static QDataStream& operator<<(QDataStream& out, const Installed& p)
{
    return out << p.name << p.version << p.baseSystem;
}

static QDataStream& operator>>(QDataStream& in, Installed& p)
{
    return in >> p.name >> p.version >> p.baseSystem;
}

} // namespace PackageIndex

namespace {

// Changes whenever what is saved changes its form or its meaning.
constexpr quint32 kFormat = 3;
constexpr auto kStreamVersion = QDataStream::Qt_6_4;

void addStamp(QDataStream& out, const std::optional<FileOps::Stamp>& stamp)
{
    const FileOps::Stamp s = stamp.value_or(FileOps::Stamp{});
    out << stamp.has_value() << s.device << s.inode << s.size << s.mtimeNs << s.ctimeNs;
}

// What the saved readings must have been read from: the places and their
// stamps; absent when the info folder can't be read.
struct Key {
    QByteArray bytes;
    // False while the stamps may still miss a change being made now: such a
    // reading is kept by this process only.
    bool settled = false;
};

std::optional<Key> keyOf(const PackageIndex::Places& places)
{
    const auto info = FileOps::stamp(places.infoFolder);
    if (!info)
        return std::nullopt;
    const auto status = FileOps::stamp(places.statusFile);
    const qint64 now = FileOps::nowNs();
    Key key;
    key.settled = info->settled(now) && (!status || status->settled(now));
    QDataStream out(&key.bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kFormat << places.infoFolder << places.statusFile << places.systemRoot;
    addStamp(out, info);
    addStamp(out, status);
    return key;
}

QString fileName(const PackageIndex::Places& places, QLatin1StringView part)
{
    const QString where = places.infoFolder + QChar(u'\0') + places.statusFile + QChar(u'\0') + places.systemRoot;
    const QByteArray id = QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("dpkg-") + QLatin1StringView(id) + QLatin1Char('-') + part + QStringLiteral(".index");
}

QByteArray encodeApps(const PackageIndex::Apps& apps)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << apps.entries.owner << apps.entries.files << apps.entries.programs << apps.bytes << apps.installed;
    return bytes;
}

std::optional<PackageIndex::Apps> decodeApps(const QByteArray& bytes)
{
    PackageIndex::Apps apps;
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in >> apps.entries.owner >> apps.entries.files >> apps.entries.programs >> apps.bytes >> apps.installed;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return apps;
}

// The stems and where their lines end, then the lines as they are: read
// back in place, without a copy of the lines.
QByteArray encodeLists(const DpkgDatabase::Lists& lists)
{
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << lists.stems << lists.ends;
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << static_cast<qint64>(head.size());
    return bytes + head + lists.paths;
}

std::optional<DpkgDatabase::Lists> decodeLists(QByteArray bytes)
{
    DpkgDatabase::Lists lists;
    qint64 headSize = -1;
    QDataStream(bytes) >> headSize;
    constexpr qsizetype kSize = sizeof(qint64);
    if (headSize < 0 || headSize > bytes.size() - kSize)
        return std::nullopt;
    QDataStream in(QByteArray::fromRawData(bytes.constData() + kSize, static_cast<qsizetype>(headSize)));
    in.setVersion(kStreamVersion);
    in >> lists.stems >> lists.ends;
    if (in.status() != QDataStream::Ok || !in.atEnd() || lists.stems.size() != lists.ends.size())
        return std::nullopt;
    bytes.remove(0, kSize + static_cast<qsizetype>(headSize));
    lists.paths = std::move(bytes);
    // Each list's lines follow the last one's, up to the text's end.
    qsizetype from = 0;
    for (const qsizetype end : lists.ends) {
        if (end < from || end > lists.paths.size())
            return std::nullopt;
        from = end;
    }
    if (from != lists.paths.size())
        return std::nullopt;
    return lists;
}

struct Built {
    PackageIndex::Apps apps;
    DpkgDatabase::Lists lists;
};

// Reads every list, and measures the packages that own an entry.
Built build(const PackageIndex::Places& places)
{
    Built built;
    built.lists = DpkgDatabase::lists(places.infoFolder);
    built.apps.entries = PackageRecords::entryOwners(built.lists);
    const QHash<QString, DpkgDatabase::Package> installed = PackageRecords::installedPackages(places.statusFile);
    const QSet<QString> base = DpkgDatabase::baseSystem(installed);
    for (auto it = built.apps.entries.files.cbegin(); it != built.apps.entries.files.cend(); ++it) {
        built.apps.bytes.insert(it.key(), PackageRecords::filesSize(*it, places.systemRoot));
        if (const auto p = installed.constFind(it.key()); p != installed.cend())
            built.apps.installed.insert(it.key(), {p->name, p->version, base.contains(p->name)});
    }
    return built;
}

// The last apps reading of this process, for a second listing that costs
// only two stats.
QMutex kept;
QByteArray keptKey;
PackageIndex::Apps keptApps;

void keep(const QByteArray& key, const PackageIndex::Apps& apps)
{
    QMutexLocker lock(&kept);
    keptKey = key;
    keptApps = apps;
}

// Reads afresh, and saves what was read when nothing changed meanwhile. The
// apps' part is kept in any case, so the owners' lookup and the apps of one
// scan read the lists once even while dpkg's records are being changed.
Built rebuild(const PackageIndex::Places& places, const std::optional<Key>& key)
{
    Built built = build(places);
    if (key)
        keep(key->bytes, built.apps);
    if (!key || !key->settled)
        return built;
    const auto after = keyOf(places);
    if (after && after->bytes == key->bytes) {
        CacheFile::write(PackageIndex::listsFileName(places), key->bytes, encodeLists(built.lists));
        CacheFile::write(PackageIndex::appsFileName(places), key->bytes, encodeApps(built.apps));
    }
    return built;
}

} // namespace

PackageIndex::Places PackageIndex::Places::current()
{
    QString root = MachineRoot::resolve(QStringLiteral("/"));
    if (root == QLatin1String("/"))
        root.clear();
    return {MachineRoot::resolve(QStringLiteral("/var/lib/dpkg/info")),
            MachineRoot::resolve(QStringLiteral("/var/lib/dpkg/status")), root};
}

PackageIndex::Places PackageIndex::Places::of(const QString& infoFolder)
{
    static const QLatin1StringView usual("/var/lib/dpkg/info");
    Places places;
    places.infoFolder = infoFolder;
    places.statusFile = QFileInfo(infoFolder).path() + QStringLiteral("/status");
    if (infoFolder.endsWith(usual))
        places.systemRoot = infoFolder.chopped(usual.size());
    return places;
}

QString PackageIndex::appsFileName(const Places& places)
{
    return fileName(places, QLatin1StringView("apps"));
}

QString PackageIndex::listsFileName(const Places& places)
{
    return fileName(places, QLatin1StringView("lists"));
}

PackageIndex::Apps PackageIndex::apps(const Places& places)
{
    const std::optional<Key> key = keyOf(places);
    if (!key)
        return build(places).apps;
    {
        QMutexLocker lock(&kept);
        if (keptKey == key->bytes)
            return keptApps;
    }
    std::optional<Apps> apps;
    if (const auto saved = CacheFile::read(appsFileName(places), key->bytes))
        apps = decodeApps(*saved);
    if (!apps)
        return rebuild(places, key).apps;
    keep(key->bytes, *apps);
    return *apps;
}

DpkgDatabase::Owners PackageIndex::owners(const Places& places)
{
    const std::optional<Key> key = keyOf(places);
    if (key)
        if (auto saved = CacheFile::read(listsFileName(places), key->bytes))
            if (const auto lists = decodeLists(std::move(*saved)))
                return DpkgDatabase::owners(*lists);
    return DpkgDatabase::owners(rebuild(places, key).lists);
}
