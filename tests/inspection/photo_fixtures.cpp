/*
 * Builds repeatable test pictures and writes them as JPEG files, optionally with EXIF tags.
 * scene() fills a 9 by 8 grid of flat grey cells from a seeded generator. jittered() adds seeded
 * noise to every pixel of any image. writeJpeg() saves the file through Qt and reopens it with
 * Exiv2 only when a date or an orientation is asked for.
 */
#include "photo_fixtures.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <exiv2/exiv2.hpp>

namespace PhotoFixtures {

QImage scene(int seed, int cell)
{
    QRandomGenerator random(static_cast<quint32>(seed));
    QImage image(9 * cell, 8 * cell, QImage::Format_Grayscale8);
    for (int row = 0; row < 8; ++row) {
        int previous = -1;
        for (int column = 0; column < 9; ++column) {
            // Levels are multiples of 40 from 0 to 240. A level equal to its left neighbour moves
            // 80 up modulo 280, so 240 becomes 40 and 200 becomes 0. Neighbours therefore always
            // differ by at least 80.
            int level = random.bounded(7) * 40;
            if (level == previous)
                level = (level + 80) % 280;
            previous = level;
            for (int y = row * cell; y < (row + 1) * cell; ++y)
                std::fill_n(image.scanLine(y) + column * cell, cell, static_cast<uchar>(level));
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage jittered(const QImage& image, int seed, int amplitude)
{
    QRandomGenerator random(static_cast<quint32>(seed));
    QImage noisy = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x) {
            // bounded()'s upper end is exclusive, so the noise runs from -amplitude to +amplitude
            // inclusive. The sum is then clamped to 0 to 255.
            const int grey = qBound(0, qGray(line[x]) + random.bounded(-amplitude, amplitude + 1), 255);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return noisy;
}

bool writeJpeg(const QString& path, const QImage& image, const std::optional<QString>& exifDate, int orientation)
{
    if (!image.save(path, "JPEG", 95))
        return false;
    if (!exifDate && orientation == 0)
        return true;
    try {
        auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString(), false);
        file->readMetadata();
        Exiv2::ExifData& exif = file->exifData();
        if (exifDate)
            exif["Exif.Photo.DateTimeOriginal"] = exifDate->toStdString();
        if (orientation != 0)
            exif["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
        file->writeMetadata();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace PhotoFixtures
