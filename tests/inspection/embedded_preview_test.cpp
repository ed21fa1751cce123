/*
 * Tests EmbeddedPreview, which takes a photo's EXIF thumbnail as a preview only when it decodes
 * and fits the photo, and otherwise returns a null image. The helpers draw an image marked red in
 * one quarter, encode it as JPEG, rewrite the frame size a stream claims, and embed a thumbnail
 * and orientation with Exiv2. One more helper inserts a noise APP1 segment. Each rejected case
 * also checks that PhotoThumbnail still decodes the photo itself. The second test checks
 * oriented's mapping of all eight EXIF orientations, and of values outside them, on a tiny image.
 */
#include "inspection/media/embedded_preview.h"
#include "inspection/media/photo_thumbnail.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <exiv2/exiv2.hpp>

#include <functional>

namespace {

// A picture whose top-left quarter is red and the rest blue, so a turn shows.
QImage marked(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary QPainter finishes painting at the end of this statement, before the image is
    // returned.
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// The frame size a JPEG stream claims, rewritten in its first SOF0 marker.
QByteArray claiming(QByteArray stream, int width, int height)
{
    // SOF0 holds the marker (2 bytes), length (2) and precision (1), then height and width
    // big-endian at offsets 5 and 7; 60000, for example, is written as the bytes 0xEA and 0x60. A
    // stream without an SOF0 marker is returned unchanged.
    const qsizetype sof = stream.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return stream;
    stream[sof + 5] = char(height >> 8);
    stream[sof + 6] = char(height & 0xFF);
    stream[sof + 7] = char(width >> 8);
    stream[sof + 8] = char(width & 0xFF);
    return stream;
}

// A 640 × 480 photo at `path` carrying `thumbnail` as its EXIF thumbnail.
void writePhoto(const QString& path, const QByteArray& thumbnail, int orientation = 1)
{
    // The main photo is always 640 × 480, so the thumbnail's fit is judged against that; an empty
    // thumbnail leaves the photo without EXIF.
    ASSERT_TRUE(marked(640, 480).save(path, "JPG", 90));
    if (thumbnail.isEmpty())
        return;
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    Exiv2::ExifData& exif = file->exifData();
    // Orientation is stored as an unsigned short, as EXIF defines it.
    exif["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                            static_cast<long>(thumbnail.size()));
    // Rewrites the file with the new metadata and thumbnail.
    file->writeMetadata();
}

// A photo whose EXIF block is noise behind a valid "Exif" header.
void writeGarbageExif(const QString& path)
{
    QByteArray photo = jpeg(marked(640, 480));
    // The EXIF header, then a little-endian TIFF header, followed by 300 bytes from a fixed
    // formula, so the noise is the same on every run.
    QByteArray payload("Exif\0\0II*\0", 10);
    for (int i = 0; i < 300; ++i)
        payload.append(char((i * 73 + 11) & 0xFF));
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment length counts its own two length bytes but not the marker: 310 + 2 = 312,
    // split into high and low bytes.
    const qsizetype length = payload.size() + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // Offset 2 is just after the start-of-image marker, so this APP1 comes first.
    photo.insert(2, segment);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(photo);
}

TEST(EmbeddedPreview, aFittingWholeThumbnailIsUsedAndAnythingElseFallsBackSafely)
{
    const QByteArray thumbnail = jpeg(marked(160, 120));
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
        int need;
        QSize expected; // invalid: no preview
    };
    // 160 × 120 meets a need of 104, and orientation 6 swaps it to 120 × 160. A need of 121
    // exceeds its 120-pixel side. A 160 × 90 thumbnail is refused even for a need of 64, because
    // its framing differs from the photo's 4:3. Claimed sizes larger than the photo, and a stream
    // cut in half, are refused as well.
    const Case cases[] = {
        {"a camera's thumbnail", [&](const QString& p) { writePhoto(p, thumbnail); }, 104, {160, 120}},
        {"turned a quarter", [&](const QString& p) { writePhoto(p, thumbnail, 6); }, 104, {120, 160}},
        {"too small for the need", [&](const QString& p) { writePhoto(p, thumbnail); }, 121, {}},
        {"no thumbnail", [&](const QString& p) { writePhoto(p, {}); }, 104, {}},
        {"garbage EXIF", writeGarbageExif, 104, {}},
        {"claims 60000 x 45000", [&](const QString& p) { writePhoto(p, claiming(thumbnail, 60000, 45000)); }, 104, {}},
        {"claims more than the photo", [&](const QString& p) { writePhoto(p, claiming(thumbnail, 1280, 960)); }, 104, {}},
        {"cut short", [&](const QString& p) { writePhoto(p, thumbnail.left(thumbnail.size() / 2)); }, 104, {}},
        {"another framing", [&](const QString& p) { writePhoto(p, jpeg(marked(160, 90))); }, 64, {}},
    };
    TempTree tree;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tree.path(QStringLiteral("photo%1.jpg").arg(index++));
        c.write(path);
        // Every case passes the same third argument, 384, so only the written photo and the need
        // differ between cases.
        const QImage preview = EmbeddedPreview::load(path, c.need, 384);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(preview.isNull());
            // The photo itself still decodes: the caller's fallback works.
            EXPECT_FALSE(PhotoThumbnail::load(path, 384).isNull());
            continue;
        }
        ASSERT_EQ(preview.size(), c.expected);
        // The red quarter is where the camera's orientation puts it: top-left
        // upright, top-right after a quarter turn clockwise.
        const QPoint red = c.expected.width() > c.expected.height() ? QPoint(20, 20) : QPoint(100, 20);
        // The loose thresholds of 200 and 60 leave room for JPEG loss; the bottom-right corner
        // stays blue in every orientation tested.
        EXPECT_GT(qRed(preview.pixel(red)), 200);
        EXPECT_LT(qRed(preview.pixel(c.expected.width() - 20, c.expected.height() - 20)), 60);
    }
}

TEST(EmbeddedPreview, orientationsTurnAndMirrorAsTheCameraMeant)
{
    // In a 4 × 2 image the red quarter covers pixels (0,0) and (1,0), so (0,0) is the top-left
    // pixel that each orientation moves.
    const QImage image = marked(4, 2);
    // Where the red top-left pixel lands, and the size, for each orientation.
    const struct {
        int orientation;
        QSize size;
        QPoint red;
    } cases[] = {{1, {4, 2}, {0, 0}}, {2, {4, 2}, {3, 0}}, {3, {4, 2}, {3, 1}}, {4, {4, 2}, {0, 1}},
                 {5, {2, 4}, {0, 0}}, {6, {2, 4}, {1, 0}}, {7, {2, 4}, {1, 3}}, {8, {2, 4}, {0, 3}},
                 {0, {4, 2}, {0, 0}}, {9, {4, 2}, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QImage turned = EmbeddedPreview::oriented(image, c.orientation);
        ASSERT_EQ(turned.size(), c.size);
        // Compared exactly, since no JPEG encoding takes part here.
        EXPECT_EQ(turned.pixel(c.red), QColor(Qt::red).rgb());
    }
}

} // namespace
