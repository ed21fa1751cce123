/*
 * Tests how photos are decoded into the difference hash, thumbnail, pixel count and camera date
 * that MediaScanner relies on. Images are drawn in memory, or written into a temporary tree as
 * JPEG, PNG and, when libheif can encode HEVC, HEIC. They are then hashed with DifferenceHash::of
 * directly, or from the file with MediaScanner::dhash. Since closeness is counted in differing
 * bits, the tests pin exact hashes for simple pictures, the bit order, the effect of EXIF
 * orientation and transparency, and the empty results for broken, oversized or missing files.
 */
#include "inspection/media/difference_hash.h"
#include "inspection/media/media_scanner.h"
#include "inspection/media/photo_thumbnail.h"
#include "photo_fixtures.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtGui/QTransform>

#include <exiv2/exiv2.hpp>
#include <libheif/heif.h>

#include <bit>

namespace {

// A 90 x 80 grey ramp that changes by 2 per column, from 250 down to 72 or from 0 up to 178, so
// every horizontal pair of neighbours differs the same way.
QImage horizontalGradient(bool brighterToTheLeft)
{
    QImage image(90, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = static_cast<uchar>(brighterToTheLeft ? 250 - 2 * x : 2 * x);
    return image;
}

// A 40 x 30 image of one colour, in which no pixel is brighter than its neighbour.
QImage flat(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Bits that differ between two hashes; a missing hash counts as all 64 different, so it fails any
// closeness check.
int distance(std::optional<quint64> a, std::optional<quint64> b)
{
    return a && b ? std::popcount(*a ^ *b) : 64;
}

} // namespace

TEST(PhotoDecoding, differenceHashOfKnownPictures)
{
    // Eight bands of ten rows each, one per hash row once scaled to 8 rows; bands 0, 2, 4 and 6
    // darken to the right and set all eight of their bits.
    QImage bands(90, 80, QImage::Format_Grayscale8); // even rows darken to the right, odd rows brighten
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 90; ++x)
            bands.scanLine(y)[x] = static_cast<uchar>((y / 10) % 2 == 0 ? 250 - 2 * x : 2 * x);
    const struct {
        const char* name;
        QImage image;
        quint64 hash;
    } cases[] = {
        {"brighter to the left", horizontalGradient(true), ~quint64(0)},
        {"brighter to the right", horizontalGradient(false), 0},
        {"alternate rows", bands, 0xFF00FF00FF00FF00ULL},
        {"all black", flat(Qt::black), 0},
        {"all white", flat(Qt::white), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DifferenceHash::of(c.image), c.hash) << c.name;
    // A null image has no hash.
    EXPECT_FALSE(DifferenceHash::of(QImage()).has_value());
}

TEST(PhotoDecoding, hashBitsRunFromTopLeftPairToBottomRight)
{
    // A 9 x 8 image needs no scaling, so the expected hash is built straight from its pixels.
    QImage grid(9, 8, QImage::Format_Grayscale8);
    QRandomGenerator random(7);
    quint64 expected = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 9; ++column)
            grid.scanLine(row)[column] = static_cast<uchar>(random.bounded(256));
        for (int column = 0; column < 8; ++column)
            if (grid.scanLine(row)[column] > grid.scanLine(row)[column + 1])
                expected |= quint64(1) << (63 - (8 * row + column));
    }
    EXPECT_EQ(DifferenceHash::of(grid), expected);
}

TEST(PhotoDecoding, rotatedPhotoHashesLikeItsUprightTwin)
{
    TempTree tree;
    const QImage upright = PhotoFixtures::scene(3);
    // Stored turned a quarter to the left; orientation 6 turns it back.
    const QImage stored = upright.transformed(QTransform().rotate(-90));
    ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path("upright.jpg"), upright));
    ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path("tagged.jpg"), stored, std::nullopt, 6));
    ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path("untagged.jpg"), stored));

    const auto reference = MediaScanner::dhash(tree.path("upright.jpg"));
    ASSERT_TRUE(reference.has_value());
    // Applying orientation 6 brings the tagged file within 2 bits of the upright one, while the
    // untagged file, read as stored, differs by more than 8.
    EXPECT_LE(distance(reference, MediaScanner::dhash(tree.path("tagged.jpg"))), 2);
    EXPECT_GT(distance(reference, MediaScanner::dhash(tree.path("untagged.jpg"))), 8);
    // The thumbnail of the tagged file is also upright: its wider side is scaled to 64 pixels and
    // its height stays below that.
    const QImage thumbnail = PhotoThumbnail::load(tree.path("tagged.jpg"));
    EXPECT_EQ(thumbnail.width(), 64);
    EXPECT_LT(thumbnail.height(), 64);
}

TEST(PhotoDecoding, transparentPixelsCountAsBlack)
{
    TempTree tree;
    const QImage base = PhotoFixtures::scene(5);
    QImage withAlpha = base.convertToFormat(QImage::Format_ARGB32);
    QImage overBlack = base;
    QImage overWhite = base;
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width() / 2; ++x) {
            // The left half becomes fully transparent white in one copy, black in the second and
            // white in the third.
            withAlpha.setPixel(x, y, qRgba(255, 255, 255, 0));
            overBlack.setPixel(x, y, qRgb(0, 0, 0));
            overWhite.setPixel(x, y, qRgb(255, 255, 255));
        }
    ASSERT_TRUE(withAlpha.save(tree.path("alpha.png")));
    ASSERT_TRUE(overBlack.save(tree.path("black.png")));
    ASSERT_TRUE(overWhite.save(tree.path("white.png")));

    const auto alpha = MediaScanner::dhash(tree.path("alpha.png"));
    ASSERT_TRUE(alpha.has_value());
    // Transparent white hashes like black, not like white, so colour under zero alpha is ignored.
    EXPECT_EQ(alpha, MediaScanner::dhash(tree.path("black.png")));
    EXPECT_NE(alpha, MediaScanner::dhash(tree.path("white.png")));
}

TEST(PhotoDecoding, undecodableOrOversizedFilesHaveNoHashAndNoHeader)
{
    TempTree tree;
    QByteArray noise(50'000, '\0');
    // Fills 12,500 32-bit words from a fixed seed, covering all 50,000 bytes, so the noise is the
    // same on every run.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    tree.file("noise.jpg", noise);
    tree.file("empty.jpg", {});
    // A 12-byte box header announcing HEIC, followed by noise, so only the start of the file looks
    // valid.
    tree.file("fake.heic", QByteArray("\0\0\0\x18" "ftypheic", 12) + noise);

    // A real JPEG whose frame header claims 20000 x 20000 pixels.
    ASSERT_TRUE(PhotoFixtures::scene(1).save(tree.path("small.jpg"), "JPEG"));
    QFile small(tree.path("small.jpg"));
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    QByteArray huge = small.readAll();
    // The baseline frame header: the marker, two length bytes, one precision byte, then the height
    // at +5 and the width at +7, two big-endian bytes each.
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    huge[frame + 5] = huge[frame + 7] = char(0x4E); // 0x4E20 = 20000
    huge[frame + 6] = huge[frame + 8] = char(0x20);
    tree.file("huge.jpg", huge);

    // missing.jpg is never written.
    for (const char* name : {"noise.jpg", "empty.jpg", "fake.heic", "huge.jpg", "missing.jpg"}) {
        EXPECT_FALSE(MediaScanner::dhash(tree.path(name)).has_value()) << name;
        const MediaFile described = MediaScanner::describe(LooseFile{tree.path(name), 50'000, {}, {}, false});
        EXPECT_FALSE(described.fromCamera) << name;
        // huge.jpg's header is still read, so its pixel count is reported even though the image is
        // too large to hash.
        if (QByteArrayView(name) != "huge.jpg") {
            EXPECT_EQ(described.pixels, 0) << name;
        }
    }
    // 20,000 x 20,000 = 400,000,000 pixels, whatever byte size the file is given.
    EXPECT_EQ(MediaScanner::describe(LooseFile{tree.path("huge.jpg"), 1, {}, {}, false}).pixels, 400'000'000);
}

TEST(PhotoDecoding, describeReadsSizeAndCameraDateFromTheHeader)
{
    TempTree tree;
    const QDateTime added(QDate(2023, 1, 2), QTime(3, 4), Qt::LocalTime);
    ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path("camera.jpg"), PhotoFixtures::scene(2), "2024:05:01 10:20:30"));
    ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path("plain.jpg"), PhotoFixtures::scene(2)));
    ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path("zero.jpg"), PhotoFixtures::scene(2), "0000:00:00 00:00:00"));

    // The EXIF date takes precedence over the added date and marks the file as coming from a
    // camera.
    const MediaFile camera = MediaScanner::describe(LooseFile{tree.path("camera.jpg"), 40'000, {}, added, false});
    EXPECT_EQ(camera, (MediaFile{tree.path("camera.jpg"), 40'000,
                                 QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::LocalTime), 180 * 160, true}));
    const MediaFile plain = MediaScanner::describe(LooseFile{tree.path("plain.jpg"), 40'000, {}, added, false});
    // Without an EXIF date, the added date is used.
    EXPECT_EQ(plain.date, added);
    EXPECT_EQ(plain.pixels, 180 * 160);
    EXPECT_FALSE(plain.fromCamera);
    const MediaFile zero = MediaScanner::describe(LooseFile{tree.path("zero.jpg"), 40'000, {}, std::nullopt, false});
    // An all-zero EXIF date counts as no date; with no added date either, the date falls back to
    // distantPast().
    EXPECT_EQ(zero.date, MediaScanner::distantPast());
    EXPECT_FALSE(zero.fromCamera);
}

namespace {

// Encodes `image` as HEIC with an EXIF original date; false when this
// libheif has no HEVC encoder.
bool writeHeic(const QString& path, const QImage& image, const char* exifDate)
{
    // Checked before heif_init, so the caller can skip the test rather than fail it.
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return false;
    heif_init(nullptr);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_image* picture = nullptr;
    // One interleaved RGB plane with 8 bits per channel, 3 bytes per pixel.
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture);
    heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    // Copied row by row because libheif's stride and the QImage's line length may each include
    // padding.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), static_cast<size_t>(rgb.width() * 3));
    heif_encoder* encoder = nullptr;
    // written records success step by step; each later step runs only while it stays true.
    bool written = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    heif_image_handle* handle = nullptr;
    if (written) {
        heif_encoder_set_lossy_quality(encoder, 95);
        written = heif_context_encode_image(context, picture, encoder, nullptr, &handle).code == heif_error_Ok;
        heif_encoder_release(encoder);
    }
    if (written) {
        Exiv2::ExifData exif;
        exif["Exif.Photo.DateTimeOriginal"] = exifDate;
        Exiv2::Blob blob;
        // The EXIF block is serialised little-endian and attached to the encoded image's handle
        // before the file is written.
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        written = heif_context_add_exif_metadata(context, handle, blob.data(), static_cast<int>(blob.size())).code
                == heif_error_Ok
            && heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
        heif_image_handle_release(handle);
    }
    // The image, the context and the library are released whether or not writing succeeded.
    heif_image_release(picture);
    heif_context_free(context);
    heif_deinit();
    return written;
}

} // namespace

TEST(PhotoDecoding, heicPhotosAreSizedDatedAndHashed)
{
    TempTree tree;
    const QImage scene = PhotoFixtures::scene(4, 16);
    if (!writeHeic(tree.path("burst.heic"), scene, "2024:05:01 10:20:30"))
        GTEST_SKIP() << "this libheif can't encode HEVC";
    ASSERT_TRUE(scene.save(tree.path("same.png")));

    const MediaFile described = MediaScanner::describe(LooseFile{tree.path("burst.heic"), 40'000, {}, {}, false});
    // scene(4, 16) is expected to read back from the HEIC as 144 x 128 pixels.
    EXPECT_EQ(described.pixels, 144 * 128);
    EXPECT_TRUE(described.fromCamera);
    EXPECT_EQ(described.date, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::LocalTime));
    // The HEVC copy must hash within 2 bits of a lossless PNG of the same scene.
    EXPECT_LE(distance(MediaScanner::dhash(tree.path("burst.heic")), MediaScanner::dhash(tree.path("same.png"))), 2);
}
