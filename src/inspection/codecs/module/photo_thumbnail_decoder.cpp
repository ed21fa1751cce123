#include "inspection/codecs/module/codec_functions.h"

#include "inspection/codecs/module/heif_support.h"
#include "inspection/codecs/module/open_file.h"
#include "inspection/media/photo_thumbnail.h"

#include <QtGui/QImageReader>

namespace {

// The size that fits `size` inside a square of maxSide, never larger than it.
QSize fitted(QSize size, int maxSide)
{
    if (size.width() <= maxSide && size.height() <= maxSide)
        return size;
    return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool tooLarge(qint64 width, qint64 height)
{
    return width <= 0 || height <= 0 || width * height > PhotoThumbnail::kMaxPixels;
}

QImage loadWithQt(int fd, int maxSide)
{
    const std::unique_ptr<QFile> file = OpenFile::device(fd);
    if (!file)
        return {};
    QImageReader reader(file.get());
    // The quality stays at the reader's default: at that level the JPEG
    // reader scales in the DCT and smooths the rest, which is both fast and
    // faithful enough for a 9 x 8 comparison.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || tooLarge(stored.width(), stored.height()))
        return {};
    reader.setScaledSize(fitted(stored, maxSide));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage loadWithHeif(int fd, int maxSide)
{
    const std::optional<HeifSupport::Primary> file = HeifSupport::openPrimary(fd);
    if (!file)
        return {};
    heif_image_handle* handle = file->handle.get();
    if (tooLarge(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)))
        return {};

    HeifSupport::Ptr<heif_decoding_options> options(heif_decoding_options_alloc());
    if (!options)
        return {};
    options->convert_hdr_to_8bit = 1; // rotation and mirroring stay applied (the default)
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get()).code
        != heif_error_Ok)
        return {};
    HeifSupport::Ptr<heif_image> decoded(rawImage);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4)
        return {};
    // The view borrows libheif's buffer; scaled() copies before it is released.
    const QImage view(pixels, width, height, stride, QImage::Format_RGBA8888);
    const QSize target = fitted(view.size(), maxSide);
    return target == view.size() ? view.copy() : view.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage CodecModule::loadThumbnail(int file, int maxSide)
{
    if (maxSide < 1 || file < 0)
        return {};
    try {
        return HeifSupport::looksLikeHeif(file) ? loadWithHeif(file, maxSide) : loadWithQt(file, maxSide);
    } catch (...) {
        // Decoders are third-party code fed untrusted files; nothing they
        // throw may end the scan.
        return {};
    }
}
