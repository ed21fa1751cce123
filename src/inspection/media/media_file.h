#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// One photo as the look-alike search sees it.
struct MediaFile {
    // The photo's absolute path.
    QString url;
    qint64 bytes = 0;
    // When it was taken: the EXIF original date when known, else the date it
    // was added to its folder, else the distant past.
    QDateTime date;
    // Pixel width x height from the header; 0 when unknown.
    qint64 pixels = 0;
    // True when `date` is the EXIF original date.
    bool fromCamera = false;

    [[nodiscard]] QString id() const { return url; }
    bool operator==(const MediaFile&) const = default;
};

inline size_t qHash(const MediaFile& file, size_t seed = 0)
{
    return qHashMulti(seed, file.url, file.bytes, file.date, file.pixels, file.fromCamera);
}
