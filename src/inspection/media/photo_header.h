#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// What a photo's header tells without decoding its pixels: the stored pixel
// size and the raw EXIF original date text. Any readable image format;
// HEIC/HEIF through the same path.
struct PhotoHeader {
    qint64 width = 0;  // 0 when unknown
    qint64 height = 0; // 0 when unknown
    // The EXIF DateTimeOriginal text as stored (untrimmed); empty when absent.
    QByteArray exifOriginal;

    bool operator==(const PhotoHeader&) const = default;

    // Absent when the file can't be opened as an image at all (or the codec
    // module, which reads it, can't be opened). Never throws:
    // these files come from anywhere (Downloads), so every parser error ends
    // here as an absent or partial header.
    [[nodiscard]] static std::optional<PhotoHeader> read(const QString& path);
};
