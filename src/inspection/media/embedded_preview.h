#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// The small pictures a camera stores inside its photos (the EXIF thumbnail
// and larger previews): reading one costs a fraction of decoding the photo.
namespace EmbeddedPreview {

// A stored preview claiming more than this on either side, or more bytes
// than kMaxBytes, is damaged or hostile and never decoded.
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxBytes = 16LL * 1024 * 1024;

// The smallest JPEG preview stored in the photo at `path` that, turned by
// the photo's orientation, fills a `need` × `need` square, with the photo's
// proportions; decoded with its longer side at most `maxSide` and the
// orientation applied. Null when the photo has none that fits, or when the
// preview is damaged (cut short, claims a size it has not, fails to decode),
// or when the codec module, which reads it, can't be opened.
[[nodiscard]] QImage load(const QString& path, int need, int maxSide);

// `image` turned as the EXIF orientation `orientation` (1-8) asks; any other
// value leaves it as it is.
[[nodiscard]] QImage oriented(const QImage& image, int orientation);

} // namespace EmbeddedPreview
