/*
 * Builds the media report from the clutter walk's files. report keeps videos and large enough
 * photos outside projects and takes exact copies from the duplicate finder. It then keeps the
 * remaining non-screenshot photos that carry a camera date and hashes in parallel those the
 * look-alike search may compare. Finally it groups them sequentially and gathers heavy videos and
 * screenshots. Each stop check returns the report as filled so far.
 */
#include "inspection/media/media_scanner.h"

#include "engine/clutter/clutter_scanner.h"
#include "engine/clutter/file_kind.h"
#include "inspection/media/photo_header.h"

#include "platform/fan_out.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace MediaScanner {

namespace {

QString fileName(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Screenshot name prefixes, lower-case and composed.
const QStringList& screenshotPrefixes()
{
    // These are compared by startsWith with the lower-cased NFC name, so entries must stay
    // lower-case and composed; the apostrophe is U+2019, not a straight one.
    static const QStringList prefixes{
        QStringLiteral("captura de pantalla"),
        QStringLiteral("screenshot"),
        QStringLiteral("screen shot"),
        QStringLiteral("capture d\u2019\u00e9cran"),
        QStringLiteral("bildschirmfoto"),
    };
    return prefixes;
}

bool isPhoto(const QString& path)
{
    return photoTypes().contains(extension(path));
}

// Hashes the photos through the one fan-out; the results do not depend on
// the order in which they finish. Stops between photos when asked.
QHash<QString, std::optional<quint64>> hashAll(const QStringList& paths, const std::stop_token& stop)
{
    // Each job writes only its own slot of a vector sized up front, so workers share no container;
    // the hash map is filled afterwards on this thread.
    std::vector<std::optional<quint64>> results(static_cast<size_t>(paths.size()));
    FanOut::parallelFor(
        results.size(),
        [&](size_t k) { results[k] = dhash(paths.at(static_cast<qsizetype>(k))); }, stop);
    QHash<QString, std::optional<quint64>> hashes;
    hashes.reserve(paths.size());
    for (qsizetype k = 0; k < paths.size(); ++k)
        hashes.insert(paths.at(k), results[static_cast<size_t>(k)]);
    return hashes;
}

} // namespace

const QSet<QString>& photoTypes()
{
    static const QSet<QString> types{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"), QStringLiteral("heif"),
        QStringLiteral("png"), QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("dng"), QStringLiteral("cr2"),  QStringLiteral("cr3"),  QStringLiteral("nef"),
        QStringLiteral("arw"), QStringLiteral("raf"),  QStringLiteral("orf"),  QStringLiteral("rw2"),
        QStringLiteral("gif"), QStringLiteral("bmp"),
    };
    return types;
}

QString extension(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot <= 0 covers both no dot (-1) and a leading dot: '.bashrc' gives empty, 'a.JPG' gives
    // 'jpg'.
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isScreenshot(const QString& path)
{
    const QString name = fileName(path).toLower().normalized(QString::NormalizationForm_C);
    return std::any_of(screenshotPrefixes().cbegin(), screenshotPrefixes().cend(),
                       [&](const QString& prefix) { return name.startsWith(prefix); });
}

std::optional<QDateTime> exifDate(QByteArrayView text)
{
    // Padding is removed before the length check, so the 19 date characters followed by a NUL
    // still match kShape.
    while (!text.isEmpty() && (text.back() == '\0' || text.back() == ' '))
        text.chop(1);
    // "yyyy:MM:dd HH:mm:ss", read by hand: one local-time conversion per
    // photo instead of the several a general date parser makes.
    constexpr QByteArrayView kShape = "dddd:dd:dd dd:dd:dd";
    if (text.size() != kShape.size())
        return std::nullopt;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const bool digit = text[k] >= '0' && text[k] <= '9';
        // A 'd' in the shape needs a digit and any other position the same separator, so
        // '2023-05-01 10:00:00' fails at index 4.
        if (kShape[k] == 'd' ? !digit : text[k] != kShape[k])
            return std::nullopt;
    }
    const auto number = [&](qsizetype from, qsizetype length) {
        int value = 0;
        for (qsizetype k = from; k < from + length; ++k)
            value = value * 10 + (text[k] - '0');
        return value;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // "0000:00:00 00:00:00", the blank some cameras write, is no valid day.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime date(day, time, Qt::LocalTime);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDateTime distantPast()
{
    // UTC and year 1, so it sorts before any real date whatever the local zone.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

MediaFile describe(const LooseFile& file)
{
    MediaFile described{file.url, file.bytes, file.added.value_or(distantPast()), 0, false};
    const std::optional<PhotoHeader> header = PhotoHeader::read(file.url);
    if (!header)
        return described;
    // Negative sizes clamp to 0 and the product is 64-bit: 6000 x 4000 gives 24 000 000.
    described.pixels = qMax<qint64>(0, header->width) * qMax<qint64>(0, header->height);
    // Only a parseable EXIF date marks the photo fromCamera, and report passes only such photos to
    // the search.
    if (const std::optional<QDateTime> taken = exifDate(header->exifOriginal)) {
        described.date = *taken;
        described.fromCamera = true;
    }
    return described;
}

MediaReport report(const QList<LooseFile>& files, const std::stop_token& stop)
{
    MediaReport result;

    QList<LooseFile> media;
    for (const LooseFile& file : files) {
        if (file.inProject)
            continue;
        // Videos count at any size, photos only from kMinPhotoBytes up, so a 29 999-byte JPEG is
        // left out.
        if (FileKind::of(file.url) == FileKind::Video || (isPhoto(file.url) && file.bytes >= kMinPhotoBytes))
            media << file;
    }
    QList<LooseFile> photos;
    for (const LooseFile& file : media)
        if (isPhoto(file.url))
            photos << file;
    result.photos = static_cast<int>(photos.size());
    result.videos = static_cast<int>(media.size() - photos.size());

    result.duplicates = ClutterScanner::duplicates(media, kMinPhotoBytes, stop);
    // Every copy but the kept one is left out of the look-alike search, so a copy is not grouped
    // again as its own look-alike.
    QSet<QString> copies;
    for (const DuplicateSet& set : std::as_const(result.duplicates))
        for (const QString& path : set.files)
            if (path != set.keep)
                copies.insert(path);

    QList<MediaFile> camera;
    for (const LooseFile& file : photos) {
        if (stop.stop_requested())
            return result;
        if (copies.contains(file.url) || isScreenshot(file.url))
            continue;
        MediaFile described = describe(file);
        if (described.fromCamera)
            camera << std::move(described);
    }
    // Decoding dominates, so the photos that can be compared at all are
    // hashed in parallel first; the grouping itself stays sequential.
    const QHash<QString, std::optional<quint64>> hashes
        = hashAll(hashable(camera, kWindowSeconds, kLookahead), stop);
    if (stop.stop_requested())
        return result; // the search would hash the rest one by one
    // A photo missing from the parallel pass is hashed here; a stored absent hash is returned as
    // is, not retried.
    result.similar = similar(camera, kWindowSeconds, kMaxDistance, kLookahead, [&](const QString& path) {
        const auto found = hashes.constFind(path);
        return found != hashes.cend() ? *found : dhash(path);
    });

    for (const LooseFile& file : media)
        if (FileKind::of(file.url) == FileKind::Video && file.bytes > kHeavyVideoAbove)
            result.heavyVideos << file;
    std::stable_sort(result.heavyVideos.begin(), result.heavyVideos.end(),
                     [](const LooseFile& a, const LooseFile& b) { return a.bytes > b.bytes; });

    for (const LooseFile& file : media)
        if (isPhoto(file.url) && isScreenshot(file.url))
            result.screenshots << file;
    std::stable_sort(result.screenshots.begin(), result.screenshots.end(),
                     [](const LooseFile& a, const LooseFile& b) {
                         // Unknown added dates stand as distantPast, so those screenshots come
                         // first; ties keep the walk's order.
                         return a.added.value_or(distantPast()) < b.added.value_or(distantPast());
                     });
    return result;
}

} // namespace MediaScanner
