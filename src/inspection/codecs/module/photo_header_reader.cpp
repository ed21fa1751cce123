/*
 * Reads a photo's pixel size and its original capture time from the metadata through exiv2. When
 * exiv2 gives no positive size, the size comes from libheif for HEIF containers and from Qt's
 * image reader for anything else. Any exception from exiv2 means the file has no header.
 */
#include "inspection/codecs/module/codec_functions.h"

#include "inspection/codecs/module/descriptor_io.h"
#include "inspection/codecs/module/exiv2_setup.h"
#include "inspection/codecs/module/heif_support.h"
#include "inspection/codecs/module/open_file.h"

#include <QtGui/QImageReader>

#include <exiv2/exiv2.hpp>

namespace {

// Pixel size from the container alone, for formats exiv2 can't size.
QSize sizeFromQt(int fd)
{
    const std::unique_ptr<QFile> file = OpenFile::device(fd);
    if (!file)
        return {};
    QImageReader reader(file.get());
    // Asks the format handler for the size without decoding pixels; the size is invalid when no
    // handler recognises the content.
    return reader.size();
}

QSize sizeFromHeif(int fd)
{
    const std::optional<HeifSupport::Primary> file = HeifSupport::openPrimary(fd);
    if (!file)
        return {};
    return QSize(heif_image_handle_get_width(file->handle.get()), heif_image_handle_get_height(file->handle.get()));
}

} // namespace

std::optional<PhotoHeader> CodecModule::readPhotoHeader(int file)
{
    try {
        Exiv2Setup::ensure();
        const auto image = DescriptorImage::read(file);
        if (!image.get())
            return std::nullopt;
        PhotoHeader header;
        header.width = image->pixelWidth();
        header.height = image->pixelHeight();
        const Exiv2::ExifData& exif = image->exifData();
        const auto original = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
        // Only an ASCII-typed value is taken; any other type leaves exifOriginal empty.
        if (original != exif.end() && original->typeId() == Exiv2::asciiString)
            header.exifOriginal = QByteArray::fromStdString(original->toString());
        if (header.width <= 0 || header.height <= 0) {
            const QSize size = HeifSupport::looksLikeHeif(file) ? sizeFromHeif(file) : sizeFromQt(file);
            // An invalid QSize has sides of -1, which are clamped to 0 here.
            header.width = qMax(0, size.width());
            header.height = qMax(0, size.height());
        }
        return header;
    } catch (...) {
        // exiv2 reports damaged or unknown files by throwing; that file
        // simply has no header.
        return std::nullopt;
    }
}
