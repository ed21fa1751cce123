/*
 * Reads APT's downloaded Packages indexes into one Names set per repository, plus the Origin of
 * each index's Release file. read lists the folder. For each index it either reuses a cached
 * reading whose file stamp still matches, or streams the file through packageNames. packageNames
 * reads the file in one-megabyte blocks, inflates LZ4 frames when the name ends in .lz4, and feeds
 * each chunk to a NameScanner. The scanner's names become a sorted, deduplicated Names that
 * contains searches by bisection.
 */
#include "platform/apt_lists.h"

#include "platform/dpkg_database.h"
#include "platform/file_ops.h"
#include "platform/small_file.h"
#include "platform/unique_fd.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <lz4frame.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

// Cap on the inflated size of an LZ4 index; past it the index counts as unreadable.
constexpr qint64 kMaxIndexBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxReleaseBytes = 16 * 1024 * 1024;

constexpr size_t kBlock = 1024 * 1024;

// Collects the "Package:" names of an index fed to it in pieces, so a large
// index is never held whole.
class NameScanner {
public:
    // Scanned in place: only a line cut by the piece's end is kept over.
    void feed(QByteArrayView piece)
    {
        // With no newline, the whole piece belongs to an unfinished line and waits in m_pending.
        // Example: the pieces "Package: a\nVer" and "sion: 1\nPackage: b\n" first scan "Package:
        // a\n" and keep "Ver". Then "Version: 1\n" is completed and scanned alone, and "Package:
        // b\n" is scanned in place, leaving nothing pending.
        const qsizetype first = piece.indexOf('\n');
        if (first < 0) {
            m_pending.append(piece);
            return;
        }
        qsizetype from = 0;
        if (!m_pending.isEmpty()) {
            m_pending.append(piece.first(first + 1));
            scan(m_pending);
            m_pending.clear();
            from = first + 1;
        }
        const qsizetype last = piece.lastIndexOf('\n');
        if (last >= from)
            scan(piece.sliced(from, last + 1 - from));
        m_pending.append(piece.sliced(last + 1));
    }

    AptLists::Names finish()
    {
        // The newline completes a last line the index ends without, so its name is still taken; an
        // empty tail scans as a lone newline and yields nothing.
        m_pending.append('\n');
        scan(m_pending);
        return AptLists::Names(std::move(m_names));
    }

private:
    // Complete lines; the first one starts a line.
    void scan(QByteArrayView lines)
    {
        const QByteArrayView key("Package: ");
        // Only the first line can match without a newline before it; every later key is found as
        // "\nPackage: ", so only text at a line start counts.
        qsizetype at = lines.startsWith(key) ? 0 : next(lines, 0);
        while (at >= 0) {
            if (lines[at] == '\n')
                ++at;
            const qsizetype start = at + key.size();
            const qsizetype end = lines.indexOf('\n', start);
            if (end < 0)
                return;
            m_names.push_back(lines.sliced(start, end - start).trimmed().toByteArray());
            // Searching from the newline that ends this line lets that newline begin the next key.
            at = next(lines, end);
        }
    }

    // The next "\nPackage: " from `from`, or -1. The C library's search is
    // several times faster over an index of a hundred megabytes.
    static qsizetype next(QByteArrayView lines, qsizetype from)
    {
        static constexpr char kLine[] = "\nPackage: ";
        const void* hit = ::memmem(lines.data() + from, static_cast<size_t>(lines.size() - from), kLine, sizeof kLine - 1);
        return hit ? static_cast<const char*>(hit) - lines.data() : -1;
    }

    QByteArray m_pending;
    std::vector<QByteArray> m_names;
};

// The package names of an index, plain or compressed with LZ4; absent when it
// can't be read or decoded.
std::optional<AptLists::Names> packageNames(const QString& path, bool lz4)
{
    // O_NONBLOCK keeps a FIFO at this path from stalling the open; the fstat check then rejects
    // anything but a regular file.
    const UniqueFd file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    const int fd = file.get();
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The context exists only for LZ4 files; the unique_ptr frees it on every return and does
    // nothing while it stays null.
    LZ4F_dctx* context = nullptr;
    if (lz4 && LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION)))
        return std::nullopt;
    const std::unique_ptr<LZ4F_dctx, decltype(&LZ4F_freeDecompressionContext)> owned(context,
                                                                                     LZ4F_freeDecompressionContext);
    NameScanner names;
    std::vector<char> in(kBlock);
    std::vector<char> out(lz4 ? kBlock : 0);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, in.data(), in.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (!lz4) {
            names.feed(QByteArrayView(in.data(), n));
            continue;
        }
        size_t at = 0;
        while (at < static_cast<size_t>(n)) {
            size_t outSize = out.size();
            size_t inSize = static_cast<size_t>(n) - at;
            // LZ4F_decompress sets inSize to the bytes it consumed and outSize to the bytes it
            // produced, so the loop walks the block until all of it is consumed.
            const size_t hint = LZ4F_decompress(context, out.data(), &outSize, in.data() + at, &inSize, nullptr);
            if (LZ4F_isError(hint))
                return std::nullopt;
            at += inSize;
            total += static_cast<qint64>(outSize);
            if (total > kMaxIndexBytes)
                return std::nullopt;
            names.feed(QByteArrayView(out.data(), static_cast<qsizetype>(outSize)));
            // Neither consuming nor producing means no progress, so the block is left instead of
            // looping forever.
            if (inSize == 0 && outSize == 0)
                break;
        }
    }
    return names.finish();
}

// "<site>_dists_<suite>_<component>_binary-<arch>_Packages": the Release file
// of the longest prefix that has one.
QString originOf(const QString& folder, const QString& indexName)
{
    // Strips one "_" field at a time from the end and tries each prefix's InRelease, then its
    // Release. Example: "<site>_dists_stable_main_binary-amd64_Packages" tries "…_binary-amd64",
    // then "…_main", then "<site>_dists_stable", and the first file that reads decides the origin.
    QString prefix = indexName;
    for (;;) {
        const qsizetype cut = prefix.lastIndexOf(QLatin1Char('_'));
        if (cut <= 0)
            return {};
        prefix.truncate(cut);
        for (const char* release : {"_InRelease", "_Release"}) {
            const auto text = SmallFile::read(folder + QLatin1Char('/') + prefix + QLatin1String(release), kMaxReleaseBytes);
            if (!text)
                continue;
            return QString::fromUtf8(DpkgDatabase::field(*text, "Origin").value_or(QByteArray())).simplified();
        }
    }
}

// A reading with the stamp its file had; an absent stamp never matches, so that reading is never
// reused.
struct Cached {
    std::optional<FileOps::Stamp> stamp;
    AptLists::Repository repository;
};

} // namespace

AptLists::Names::Names(std::vector<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    qsizetype bytes = 0;
    for (const QByteArray& name : names)
        bytes += name.size();
    m_text.reserve(bytes);
    m_starts.reserve(qsizetype(names.size()));
    for (const QByteArray& name : names) {
        // Each name starts where the previous one ended: "a", "bc", "d" pack into "abcd" with
        // starts 0, 1, 3.
        m_starts.append(quint32(m_text.size()));
        m_text.append(name);
    }
}

QByteArrayView AptLists::Names::at(qsizetype i) const
{
    const qsizetype start = m_starts[i];
    const qsizetype end = i + 1 < m_starts.size() ? qsizetype(m_starts[i + 1]) : m_text.size();
    return QByteArrayView(m_text.constData() + start, end - start);
}

bool AptLists::Names::contains(const QString& name) const
{
    const QByteArray key = name.toUtf8();
    qsizetype low = 0;
    qsizetype high = m_starts.size();
    // Lower-bound search in the same byte order std::sort used; the name it stops at is then
    // checked for equality, and an empty Names gives false.
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (at(middle) < QByteArrayView(key))
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_starts.size() && at(low) == QByteArrayView(key);
}

QSet<QString> AptLists::Names::toSet() const
{
    QSet<QString> names;
    names.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        names.insert(QString::fromUtf8(at(i)));
    return names;
}

QList<AptLists::Repository> AptLists::read(const QString& listsFolder)
{
    // Shared by every call and thread. The lock is held only to look up or store, never while
    // parsing, so two threads may parse one file and the later store wins.
    static QMutex mutex;
    static QHash<QString, Cached> cache;
    QList<Repository> repositories;
    const auto entries = FileOps::list(listsFolder);
    if (!entries)
        return repositories;
    QStringList names;
    for (const FileOps::DirEntry& e : *entries)
        if (!e.isDirectory && (e.name.endsWith(QLatin1String("_Packages")) || e.name.endsWith(QLatin1String("_Packages.lz4"))))
            names << e.name;
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const QString path = listsFolder + QLatin1Char('/') + name;
        // Taken before parsing, so a file changed during the read is stored with its older stamp
        // and is read again next time.
        const auto stamp = FileOps::stamp(path);
        {
            QMutexLocker lock(&mutex);
            const auto hit = cache.constFind(path);
            if (stamp && hit != cache.cend() && hit->stamp == stamp) {
                repositories << hit->repository;
                continue;
            }
        }
        const bool lz4 = name.endsWith(QLatin1String(".lz4"));
        auto names = packageNames(path, lz4);
        if (!names)
            continue;
        Repository repository{originOf(listsFolder, lz4 ? name.chopped(4) : name), path, std::move(*names)};
        QMutexLocker lock(&mutex);
        cache.insert(path, Cached{stamp, repository});
        repositories << repository;
    }
    return repositories;
}
