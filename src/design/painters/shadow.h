#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <functional>

class QPainter;

// Soft shadows and glows. Blurring is the expensive part, so finished
// shadows are kept in the pixmap cache by shape, colour, radius and device
// pixel ratio (main thread only).
namespace Shadow {

// The device pixel ratio `painter` really draws at: its engine's device (a
// window's backing store, or the image a widget is rendered into), which a
// widget's own ratio does not tell while it is rendered elsewhere.
[[nodiscard]] qreal deviceRatio(const QPainter& painter);

// Blurs `image` in place (a Gaussian approximated by three box passes);
// `radius` is in the image's pixels.
void blur(QImage& image, double radius);

// A shadow the shape of a rounded rectangle, drawn centred on `rect`.
void paintRoundedRect(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color,
                      double radius);

// A shadow the shape of `picture`'s opaque pixels, `picture` drawn into `rect`.
// `cacheKey` names the picture; the result is cached under it.
void paintSilhouette(QPainter& painter, const QRectF& rect, const QImage& picture, const QString& cacheKey,
                     const QColor& color, double radius);
// The same, `picture` asked for only when the shadow is not cached yet.
void paintSilhouette(QPainter& painter, const QRectF& rect, const std::function<QImage()>& picture,
                     const QString& cacheKey, const QColor& color, double radius);

// The blurred silhouette paintSilhouette draws for a rect of `size` at
// `dpr`, in `color` made opaque, with room for the blur around it. Uses no
// cache: it may be made on a worker ahead of its first frame.
[[nodiscard]] QImage silhouette(const QSizeF& size, const QImage& picture, const QColor& color, double radius,
                                qreal dpr);
// Draws `made` (from silhouette()) for `rect` where paintSilhouette would,
// at `color`'s opacity.
void drawSilhouette(QPainter& painter, const QRectF& rect, const QPixmap& made, const QColor& color, double radius);

} // namespace Shadow
