#include "platform/apt_lists.h"

#include "platform/dpkg_database.h"
#include "platform/file_ops.h"
#include "platform/small_file.h"

#include <QtCore/QMutex>

#include <lz4frame.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr qint64 kMaxIndexBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxReleaseBytes = 16 * 1024 * 1024;

std::optional<QByteArray> decompressLz4(const QByteArray& packed)
{
    LZ4F_dctx* context = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&context, LZ4F_VERSION)))
        return std::nullopt;
    const std::unique_ptr<LZ4F_dctx, decltype(&LZ4F_freeDecompressionContext)> owned(context,
                                                                                     LZ4F_freeDecompressionContext);
    QByteArray out;
    out.reserve(packed.size() * 5);
    std::array<char, 256 * 1024> buffer{};
    size_t at = 0;
    const auto total = static_cast<size_t>(packed.size());
    while (at < total) {
        size_t outSize = buffer.size();
        size_t inSize = total - at;
        const size_t hint = LZ4F_decompress(context, buffer.data(), &outSize, packed.constData() + at, &inSize, nullptr);
        if (LZ4F_isError(hint))
            return std::nullopt;
        at += inSize;
        out.append(buffer.data(), static_cast<qsizetype>(outSize));
        if (out.size() > kMaxIndexBytes)
            return std::nullopt;
        if (hint == 0 && at < total)
            continue; // a following frame
        if (inSize == 0 && outSize == 0)
            return std::nullopt;
    }
    return out;
}

QSet<QString> packageNames(const QByteArray& index)
{
    QSet<QString> names;
    const QByteArrayView text(index);
    const QByteArrayView key("Package: ");
    qsizetype at = text.startsWith(key) ? 0 : -1;
    if (at < 0) {
        at = text.indexOf(QByteArrayView("\nPackage: "));
        if (at >= 0)
            ++at;
    }
    while (at >= 0) {
        const qsizetype start = at + key.size();
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        names.insert(QString::fromUtf8(text.sliced(start, end - start).trimmed()));
        at = text.indexOf(QByteArrayView("\nPackage: "), end);
        if (at >= 0)
            ++at;
    }
    return names;
}

// "<site>_dists_<suite>_<component>_binary-<arch>_Packages": the Release file
// of the longest prefix that has one.
QString originOf(const QString& folder, const QString& indexName)
{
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

struct Cached {
    std::optional<FileOps::Stamp> stamp;
    AptLists::Repository repository;
};

} // namespace

QList<AptLists::Repository> AptLists::read(const QString& listsFolder)
{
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
        const auto stamp = FileOps::stamp(path);
        {
            QMutexLocker lock(&mutex);
            const auto hit = cache.constFind(path);
            if (stamp && hit != cache.cend() && hit->stamp == stamp) {
                repositories << hit->repository;
                continue;
            }
        }
        auto text = SmallFile::read(path, kMaxIndexBytes);
        if (text && name.endsWith(QLatin1String(".lz4")))
            text = decompressLz4(*text);
        if (!text)
            continue;
        const QString stem = name.endsWith(QLatin1String(".lz4")) ? name.chopped(4) : name;
        Repository repository{originOf(listsFolder, stem), path, packageNames(*text)};
        QMutexLocker lock(&mutex);
        cache.insert(path, Cached{stamp, repository});
        repositories << repository;
    }
    return repositories;
}
