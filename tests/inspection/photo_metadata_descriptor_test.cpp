#include "inspection/codecs/module/descriptor_io.h"
#include "inspection/media/photo_header.h"
#include "photo_fixtures.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace {

constexpr const char* kDate = "2024:05:01 10:20:30";
constexpr int kPage = 4096;

// A TIFF photo (the layout raw formats build on) carrying an EXIF date
// behind a long description, so its metadata spans more than a page.
void writeTiff(const QString& path)
{
    ASSERT_TRUE(PhotoFixtures::scene(2).save(path, "TIFF"));
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    file->exifData()["Exif.Image.ImageDescription"] = std::string(3 * kPage, 'x');
    file->exifData()["Exif.Photo.DateTimeOriginal"] = kDate;
    file->writeMetadata();
}

void writeJpeg(const QString& path)
{
    ASSERT_TRUE(PhotoFixtures::writeJpeg(path, PhotoFixtures::scene(2), QString::fromLatin1(kDate)));
}

TEST(PhotoMetadataThroughDescriptor, jpegAndTiffHeadersAreReadWholeAndAnOversizedTiffCleanlyNot)
{
    TempTree tree;
    const PhotoHeader dated{180, 160, kDate};
    const struct {
        const char* name;
        void (*write)(const QString&);
        qint64 padTo; // 0: as written
        std::optional<PhotoHeader> expected;
    } cases[] = {
        {"photo.jpg", writeJpeg, 0, dated},
        {"photo.tif", writeTiff, 0, dated},
        // Read whole into memory, so refused beyond the copy's limit.
        {"huge.tif", writeTiff, DescriptorIo::kMaxCopyBytes + 1, std::nullopt},
        // Read piece by piece, whatever its size.
        {"huge.jpg", writeJpeg, DescriptorIo::kMaxCopyBytes + 1, dated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tree.path(QString::fromLatin1(c.name));
        c.write(path);
        if (c.padTo > 0) {
            ASSERT_TRUE(QFile::resize(path, c.padTo)); // sparse: no disk taken
        }
        EXPECT_EQ(PhotoHeader::read(path), c.expected);
    }
}

TEST(PhotoMetadataThroughDescriptor, aFileShortenedWhileReadGivesNoMetadataAndNoSignal)
{
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    TempTree tree;
    const struct {
        const char* name;
        void (*write)(const QString&);
        qint64 keep; // bytes left after the reader took the size; -1: all
        bool dated;
    } cases[] = {
        {"whole.jpg", writeJpeg, -1, true},       {"whole.tif", writeTiff, -1, true},
        {"short.jpg", writeJpeg, 12, false},      {"short.tif", writeTiff, 12, false},
        {"one page.tif", writeTiff, kPage, false}, // a mapping would fault past it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tree.path(QString::fromLatin1(c.name));
        c.write(path);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        Exiv2::BasicIo::AutoPtr io(new DescriptorIo(fd));
        if (c.keep != -1) {
            ASSERT_EQ(::ftruncate(fd, c.keep), 0);
        }
        bool dated = false;
        try {
            const auto image = DescriptorImage::read(io);
            dated = image.get()
                && image->exifData().findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")) != image->exifData().end();
        } catch (const Exiv2::AnyError&) {
        }
        EXPECT_EQ(dated, c.dated);
        ::close(fd);
    }
}

} // namespace
