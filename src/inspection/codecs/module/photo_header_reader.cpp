#include "inspection/codecs/module/codec_functions.h"

#include "inspection/codecs/module/exiv2_setup.h"
#include "inspection/codecs/module/heif_support.h"

#include <QtCore/QFile>
#include <QtGui/QImageReader>

#include <exiv2/exiv2.hpp>

namespace {

// Pixel size from the container alone, for formats exiv2 can't size.
QSize sizeFromQt(const QString& path)
{
    QImageReader reader(path);
    return reader.size();
}

QSize sizeFromHeif(const QString& path)
{
    const std::optional<HeifSupport::Primary> file = HeifSupport::openPrimary(path);
    if (!file)
        return {};
    return QSize(heif_image_handle_get_width(file->handle.get()), heif_image_handle_get_height(file->handle.get()));
}

} // namespace

std::optional<PhotoHeader> CodecModule::readPhotoHeader(const QString& path)
{
    // Only plain file paths: exiv2 would treat "http:", "data:" or "-" as
    // something other than a file.
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    try {
        Exiv2Setup::ensure();
        PhotoHeader header;
        const QByteArray name = QFile::encodeName(path);
        auto image = Exiv2::ImageFactory::open(std::string(name.constData(), static_cast<size_t>(name.size())), false);
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        header.width = image->pixelWidth();
        header.height = image->pixelHeight();
        const Exiv2::ExifData& exif = image->exifData();
        const auto original = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
        if (original != exif.end() && original->typeId() == Exiv2::asciiString)
            header.exifOriginal = QByteArray::fromStdString(original->toString());
        if (header.width <= 0 || header.height <= 0) {
            const QSize size = HeifSupport::looksLikeHeif(path) ? sizeFromHeif(path) : sizeFromQt(path);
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
