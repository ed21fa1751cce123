#include "engine/apps/package_records.h"

#include "engine/base/disk_usage.h"
#include "platform/file_ops.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>

namespace {

// The biggest lists (kernel headers) hold a few megabytes of paths.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxStatusBytes = 256 * 1024 * 1024;
constexpr qint64 kMaxSnapYamlBytes = 1024 * 1024;
constexpr qint64 kKibibyte = 1024;

template <typename T>
struct Cached {
    QString path;
    std::optional<FileOps::Stamp> stamp;
    T value;
};

// The value read from `path`, read again only when the item's stamp changed.
template <typename T, typename Read>
T cachedRead(QMutex& mutex, Cached<T>& cache, const QString& path, Read read)
{
    const auto stamp = FileOps::stamp(path);
    {
        QMutexLocker lock(&mutex);
        if (stamp && cache.path == path && cache.stamp == stamp)
            return cache.value;
    }
    T value = read();
    QMutexLocker lock(&mutex);
    cache = Cached<T>{path, stamp, value};
    return value;
}

QHash<QString, QString> readOwners(const QString& infoFolder)
{
    static const QByteArray marker = "/applications/";
    QHash<QString, QString> owners;
    const auto entries = FileOps::list(infoFolder);
    if (!entries)
        return owners;
    for (const FileOps::DirEntry& e : *entries) {
        if (e.isDirectory || !e.name.endsWith(QLatin1String(".list")))
            continue;
        const auto text = SmallFile::read(infoFolder + QLatin1Char('/') + e.name, kMaxListBytes);
        if (!text || !text->contains(marker))
            continue;
        const QString package = e.name.chopped(5);
        for (const QByteArray& line : text->split('\n'))
            if (line.contains(marker) && line.endsWith(".desktop"))
                owners.insert(QString::fromUtf8(line), package);
    }
    return owners;
}

QHash<QString, PackageRecords::Package> readStatus(const QString& statusFile)
{
    QHash<QString, PackageRecords::Package> packages;
    const auto text = SmallFile::read(statusFile, kMaxStatusBytes);
    if (!text)
        return packages;
    const auto field = [](QByteArrayView stanza, const QByteArray& key) {
        return QString::fromUtf8(SmallFile::field(stanza.toByteArray(), key).value_or(QByteArray()));
    };
    // Stanzas are separated by an empty line.
    qsizetype from = 0;
    while (from < text->size()) {
        qsizetype end = text->indexOf("\n\n", from);
        if (end < 0)
            end = text->size();
        const QByteArrayView stanza(text->constData() + from, end - from);
        from = end + 2;
        const QString name = field(stanza, "Package");
        if (name.isEmpty() || !stanza.contains("Status: install ok installed"))
            continue;
        const PackageRecords::Package p{name, field(stanza, "Version"),
                                        field(stanza, "Installed-Size").toLongLong() * kKibibyte};
        packages.insert(name, p);
        const QString arch = field(stanza, "Architecture");
        if (!arch.isEmpty())
            packages.insert(name + QLatin1Char(':') + arch, p);
    }
    return packages;
}

} // namespace

QHash<QString, QString> PackageRecords::entryOwners(const QString& infoFolder)
{
    static QMutex mutex;
    static Cached<QHash<QString, QString>> cache;
    return cachedRead(mutex, cache, infoFolder, [&] { return readOwners(infoFolder); });
}

QHash<QString, PackageRecords::Package> PackageRecords::installedPackages(const QString& statusFile)
{
    static QMutex mutex;
    static Cached<QHash<QString, Package>> cache;
    return cachedRead(mutex, cache, statusFile, [&] { return readStatus(statusFile); });
}

std::optional<PackageRecords::Package> PackageRecords::snap(const QString& name, const QString& snapMounts,
                                                             const QString& snapFiles)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    // /snap/<name>/current names the current revision, as a relative link.
    const QString revision = QFileInfo(snapMounts + QLatin1Char('/') + name + QStringLiteral("/current")).symLinkTarget();
    const QString rev = QFileInfo(revision).fileName();
    if (rev.isEmpty() || rev == QLatin1String("..") || rev == QLatin1String("."))
        return std::nullopt;
    const QString file = snapFiles + QLatin1Char('/') + name + QLatin1Char('_') + rev + QStringLiteral(".snap");
    if (!FileOps::exists(file))
        return std::nullopt;
    Package p{name, {}, DiskUsage::size(file)};
    const QString yaml = snapMounts + QLatin1Char('/') + name + QLatin1Char('/') + rev + QStringLiteral("/meta/snap.yaml");
    if (const auto text = SmallFile::read(yaml, kMaxSnapYamlBytes)) {
        for (const QByteArray& line : text->split('\n')) {
            if (line.startsWith("version:")) {
                QByteArray v = line.mid(8).trimmed();
                if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
                    v = v.mid(1, v.size() - 2);
                p.version = QString::fromUtf8(v);
                break;
            }
        }
    }
    return p;
}
