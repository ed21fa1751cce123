#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// Small decodes of photos for comparing them. Decoding is done at reduced
// size where the format allows it (JPEG DCT scaling), with the stored
// orientation applied. HEIC/HEIF go through libheif, everything else through
// Qt's image readers, both in the codec module (inspection/codecs/).
namespace PhotoThumbnail {

// Photos whose header claims more pixels than this are never decoded.
constexpr qint64 kMaxPixels = 200'000'000;

// The photo with its longer side at most maxSide pixels (aspect kept, never
// enlarged) and its orientation applied; a null image when it can't be
// decoded, is too large, or the decoder reports an error (or the codec
// module can't be opened).
[[nodiscard]] QImage load(const QString& path, int maxSide = 64);

} // namespace PhotoThumbnail
