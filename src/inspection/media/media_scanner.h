#pragma once

#include "engine/clutter/loose_file.h"
#include "inspection/media/media_file.h"
#include "inspection/media/media_report.h"
#include "inspection/media/similar_group.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>
#include <stop_token>

// The media report and the look-alike photo search, over the files the
// clutter walk found. Synchronous and stateless; call it off the main thread.
namespace MediaScanner {

// Files smaller than this are not photos of the report (videos have no floor).
inline constexpr qint64 kMinPhotoBytes = 30'000;
// Videos above this are heavy.
inline constexpr qint64 kHeavyVideoAbove = 99'999'999;
// The look-alike search of the report: photos of one folder at most this many
// seconds apart, compared with at most this many following photos, joined when
// their hashes differ in at most this many bits.
inline constexpr double kWindowSeconds = 300.0;
inline constexpr int kLookahead = 40;
inline constexpr int kMaxDistance = 8;

// The lower-case extensions of photos, camera raw formats included.
[[nodiscard]] const QSet<QString>& photoTypes();

// The lower-cased extension of the path's file name; empty when the name has
// no dot other than a leading one.
[[nodiscard]] QString extension(const QString& path);

// True when the file name starts with a known screenshot prefix (full
// lower-casing, canonically equivalent forms count as equal).
[[nodiscard]] bool isScreenshot(const QString& path);

// An EXIF date "yyyy:MM:dd HH:mm:ss" in local time. Trailing NULs and spaces
// are ignored; any other shape, and "0000:00:00 00:00:00", is absent.
[[nodiscard]] std::optional<QDateTime> exifDate(QByteArrayView text);

// The date that stands for "unknown": far before any photo.
[[nodiscard]] QDateTime distantPast();

// One photo's header: size and camera date, without decoding the image.
[[nodiscard]] MediaFile describe(const LooseFile& file);

// The whole report over the clutter walk's files. Hashing for the look-alike
// search stops between photos when `stop` is requested (the report is then
// incomplete).
[[nodiscard]] MediaReport report(const QList<LooseFile>& files, const std::stop_token& stop = {});

// A photo's hash; absent when it can't be decoded.
using PhotoHash = std::function<std::optional<quint64>(const QString& path)>;

// The 64-bit difference hash of the photo at `path` (a small decode with its
// orientation applied); absent when it can't be decoded.
[[nodiscard]] std::optional<quint64> dhash(const QString& path);

// The photo that stays among `files` (never empty): most pixels, then most
// bytes, then the earliest date; a full tie keeps the earlier one.
[[nodiscard]] QString best(const QList<MediaFile>& files);

// Groups of look-alike photos: within one folder, photos sorted by date are
// compared with at most `lookahead` following ones that are at most `window`
// seconds later, and joined (transitively) when their hashes differ in at
// most `maxDistance` bits. Each photo is hashed at most once, only when some
// comparison needs it. Largest saving first.
[[nodiscard]] QList<SimilarGroup> similar(const QList<MediaFile>& files, double window, int maxDistance,
                                          int lookahead, const PhotoHash& hash = dhash);

// The photos that `similar` with these bounds may hash: those with another
// photo of their folder close enough in date and position. Hashing these
// ahead of time (in any order, on any thread) leaves its result unchanged.
[[nodiscard]] QStringList hashable(const QList<MediaFile>& files, double window, int lookahead);

} // namespace MediaScanner
