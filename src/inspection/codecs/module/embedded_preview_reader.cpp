#include "inspection/codecs/module/codec_functions.h"

#include "inspection/codecs/module/descriptor_io.h"
#include "inspection/codecs/module/exiv2_setup.h"
#include "inspection/media/embedded_preview.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <exiv2/exiv2.hpp>

#include <cmath>

namespace {

// Proportions further apart than this are another framing (a 4:3 thumbnail
// with black bands for a 16:9 photo): the tile would show the bands.
constexpr double kAspectTolerance = 0.03;

// A JPEG stream ends with its end-of-image marker; one cut short does not,
// and its decoder would fill the missing part with grey instead of failing.
bool endsWhole(const Exiv2::byte* data, long size)
{
    long end = size;
    // Cameras pad the stored thumbnail with zeros.
    while (end > 0 && data[end - 1] == 0)
        --end;
    return end >= 4 && data[end - 2] == 0xFF && data[end - 1] == 0xD9;
}

int orientationOf(const Exiv2::ExifData& exif)
{
    const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (found == exif.end() || found->count() < 1)
        return 1;
    const long value = found->toLong();
    return value >= 1 && value <= 8 ? int(value) : 1;
}

QImage decode(const Exiv2::PreviewImage& preview, QSize claimed, int maxSide)
{
    const Exiv2::byte* data = preview.pData();
    const long size = static_cast<long>(preview.size());
    if (!data || size <= 0 || size > EmbeddedPreview::kMaxBytes || !endsWhole(data, size))
        return {};
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    // The sizes the directory and the stream claim must agree.
    if (!stored.isValid() || stored != claimed)
        return {};
    if (stored.width() > maxSide || stored.height() > maxSide)
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace

QImage CodecModule::loadEmbeddedPreview(int file, int need, int maxSide)
{
    if (need < 1 || maxSide < 1 || file < 0)
        return {};
    try {
        Exiv2Setup::ensure();
        const auto image = DescriptorImage::read(file);
        if (!image.get())
            return {};
        const int orientation = orientationOf(image->exifData());
        const int photoWidth = image->pixelWidth();
        const int photoHeight = image->pixelHeight();
        const Exiv2::PreviewManager previews(*image);
        // The smallest first.
        for (const Exiv2::PreviewProperties& properties : previews.getPreviewProperties()) {
            if (properties.mimeType_ != "image/jpeg" || properties.size_ > EmbeddedPreview::kMaxBytes)
                continue;
            const qint64 width = properties.width_;
            const qint64 height = properties.height_;
            if (width < 1 || height < 1 || width > EmbeddedPreview::kMaxSide || height > EmbeddedPreview::kMaxSide)
                continue;
            if (qMin(width, height) < need)
                continue;
            if (photoWidth > 0 && photoHeight > 0) {
                // A copy larger than the photo is no copy of it.
                if (width > photoWidth || height > photoHeight)
                    continue;
                const double photo = double(photoWidth) / photoHeight;
                if (std::abs(double(width) / double(height) - photo) > kAspectTolerance * photo)
                    continue;
            }
            const QImage decoded =
                decode(previews.getPreviewImage(properties), QSize(int(width), int(height)), maxSide);
            if (decoded.isNull())
                continue;
            return EmbeddedPreview::oriented(decoded, orientation);
        }
        return {};
    } catch (...) {
        // Damaged metadata reaches here as exceptions: no preview.
        return {};
    }
}
