/*
 * Reads what dpkg's lists and status file, and a snap's own files, say of the packages behind
 * launcher entries. entryOwners scans each list once: every bin or sbin path is recorded under
 * each of its spellings, and a list that names a .desktop file in an applications folder records
 * itself as that entry's owner and keeps its whole list for filesSize to measure.
 * installedPackages parses the status file again only when its stamp changes, sharing the result
 * across threads behind a mutex. snap finds a snap's current revision through its mount's link,
 * then reads the size of its file and its version.
 */
#include "engine/apps/package_records.h"

#include "engine/apps/package_index.h"

#include "engine/base/disk_usage.h"
#include "platform/file_ops.h"
#include "platform/small_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QMutex>

#include <sys/stat.h>

namespace {

constexpr qint64 kMaxSnapYamlBytes = 1024 * 1024;
// st_blocks counts 512-byte units.
constexpr qint64 kBlockBytes = 512;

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
    // The stamp is taken before reading, so a change made while read() runs leaves the older stamp
    // stored and the next call reads again; an absent stamp never matches, so a missing file is
    // read on every call.
    const auto stamp = FileOps::stamp(path);
    {
        QMutexLocker lock(&mutex);
        if (stamp && cache.path == path && cache.stamp == stamp)
            return cache.value;
    }
    // read() runs outside the lock, so two callers may read at once; the last to finish is the one
    // kept.
    T value = read();
    QMutexLocker lock(&mutex);
    cache = Cached<T>{path, stamp, value};
    return value;
}

// The paths of a list that lie in a bin or sbin folder.
void addPrograms(QByteArrayView text, const QString& package, QHash<QByteArray, QString>& programs)
{
    qsizetype at = 0;
    // Searching for "bin/" skips lines without it cheaply; each hit is widened to its whole line,
    // and at jumps to that line's end, so a line with two hits is taken once.
    while ((at = text.indexOf("bin/", at)) >= 0) {
        const qsizetype start = text.lastIndexOf('\n', at) + 1;
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        // Only the lines kept are copied.
        const QByteArrayView line = text.sliced(start, end - start);
        at = end;
        // "/usr/lib/foo-bin/x" holds "bin/" but neither "/bin/" nor "/sbin/", so it is skipped.
        if (!line.startsWith('/') || !(line.contains("/bin/") || line.contains("/sbin/")) || line.contains('\0'))
            continue;
        // The first list to name a spelling keeps it: "/bin/sh" is stored both as itself and as
        // "/usr/bin/sh".
        for (const QByteArray& spelling : PackageRecords::spellings(line.toByteArray()))
            if (!programs.contains(spelling))
                programs.insert(spelling, package);
    }
}

} // namespace

PackageRecords::EntryOwners PackageRecords::entryOwners(const QString& infoFolder)
{
    return PackageIndex::apps(PackageIndex::Places::of(infoFolder)).entries;
}

PackageRecords::EntryOwners PackageRecords::entryOwners(const DpkgDatabase::Lists& lists)
{
    static const QByteArrayView marker = "/applications/";
    EntryOwners owners;
    for (qsizetype i = 0; i < lists.stems.size(); ++i) {
        const QByteArrayView text = lists.pathsOf(i);
        const QString& package = lists.stems.at(i);
        addPrograms(text, package, owners.programs);
        // Lists that name no applications folder are never split into lines.
        if (!text.contains(marker))
            continue;
        bool owns = false;
        QList<QByteArray> paths = DpkgDatabase::parseList(text);
        for (const QByteArray& line : paths) {
            if (line.contains(marker) && line.endsWith(".desktop")) {
                owners.owner.insert(QString::fromUtf8(line), package);
                owns = true;
            }
        }
        // Only a list that owns an entry keeps its paths, for filesSize.
        if (owns)
            owners.files.insert(package, std::move(paths));
    }
    return owners;
}

QHash<QString, DpkgDatabase::Package> PackageRecords::installedPackages(const QString& statusFile)
{
    static QMutex mutex;
    static Cached<QHash<QString, DpkgDatabase::Package>> cache;
    return cachedRead(mutex, cache, statusFile, [&] {
        return DpkgDatabase::byName(DpkgDatabase::installed(statusFile).value_or(QList<DpkgDatabase::Package>{}));
    });
}

QList<QByteArray> PackageRecords::spellings(const QByteArray& path)
{
    // "/lib/x.so" gives itself and "/usr/lib/x.so"; "/usr/sbin/y" gives itself and "/sbin/y";
    // other paths give only themselves.
    QList<QByteArray> out{path};
    for (const char* top : {"/bin/", "/sbin/", "/lib/", "/lib64/"})
        if (path.startsWith(top))
            out << "/usr" + path;
    for (const char* top : {"/usr/bin/", "/usr/sbin/", "/usr/lib/", "/usr/lib64/"})
        if (path.startsWith(top))
            out << path.mid(4);
    return out;
}

qint64 PackageRecords::filesSize(const QList<QByteArray>& paths, const QString& systemRoot)
{
    const QByteArray root = QFile::encodeName(systemRoot);
    qint64 total = 0;
    QByteArray path;
    for (const QByteArray& listed : paths) {
        path = root + listed;
        struct stat st {};
        // lstat doesn't follow links, so a link adds nothing; missing files add nothing; and a
        // sparse file adds its allocated blocks, not its length.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            total += static_cast<qint64>(st.st_blocks) * kBlockBytes;
    }
    return total;
}

std::optional<PackageRecords::Package> PackageRecords::snap(const QString& name, const QString& snapMounts,
                                                             const QString& snapFiles)
{
    // Such names would make the joined paths leave the snap folders.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    // /snap/<name>/current names the current revision, as a relative link.
    const QString revision = QFileInfo(snapMounts + QLatin1Char('/') + name + QStringLiteral("/current")).symLinkTarget();
    const QString rev = QFileInfo(revision).fileName();
    // rev is empty when current isn't a link; "." or ".." would name no revision folder.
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
                // One pair of matching quotes is stripped: "version: '1.2'" gives 1.2; only the
                // first version line counts.
                if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
                    v = v.mid(1, v.size() - 2);
                p.version = QString::fromUtf8(v);
                break;
            }
        }
    }
    return p;
}
