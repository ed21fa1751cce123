#include "design/painters/shadow.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPixmapCache>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// One pass of a box blur of half-width `r` over the alpha channel along one axis.
void boxPass(std::vector<float>& data, int width, int height, int r, bool horizontal)
{
    if (r <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<float> line(static_cast<std::size_t>(length));
    const float norm = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? data[std::size_t(l) * std::size_t(width) + std::size_t(i)]
                              : data[std::size_t(i) * std::size_t(width) + std::size_t(l)];
        };
        float sum = 0.0f;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            line[std::size_t(i)] = sum * norm;
            const int add = i + r + 1;
            const int drop = i - r;
            sum += (add < length ? at(add) : 0.0f) - (drop >= 0 ? at(drop) : 0.0f);
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[std::size_t(i)];
    }
}

qreal ratioOf(const QPainter& painter)
{
    return Shadow::deviceRatio(painter);
}

// Draws `shape` (already at device pixels, with `margin` around it) blurred in `color`.
QPixmap blurredTint(const QImage& shape, const QColor& color, double radiusPx)
{
    QImage image = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Shadow::blur(image, radiusPx);
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
    tint.end();
    return QPixmap::fromImage(image);
}

} // namespace

void Shadow::blur(QImage& image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    std::vector<float> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] = float(qAlpha(row[x]));
    }
    // Three box passes of this half-width approximate a Gaussian of sigma = radius / 2.
    const double sigma = radius / 2.0;
    const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(alpha, w, h, r, true);
        boxPass(alpha, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp(int(std::lround(alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)])), 0, 255);
            row[x] = qRgba(a, a, a, a); // white, premultiplied: tinted later
        }
    }
}

namespace {

// Draws a cached blurred `shape` of `rect`'s size (plus room for the blur),
// drawing the shape with `draw` (in logical units, offset by the margin) on a miss.
void paintCached(QPainter& painter, const QRectF& rect, const QString& shapeKey, const QColor& color, double radius,
                 const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const qreal dpr = ratioOf(painter);
    const double margin = radius * 1.5;
    // Cached opaque and drawn at the colour's opacity, so a fading shadow
    // (hover, press) reuses one blur instead of making one per frame.
    QColor solid = color;
    solid.setAlpha(255);
    const QString key = QStringLiteral("shadow|%1|%2x%3|%4|%5|%6")
                            .arg(shapeKey)
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(solid.name(QColor::HexRgb))
                            .arg(radius)
                            .arg(dpr);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const QSizeF logical = rect.size() + QSizeF(2 * margin, 2 * margin);
        QImage shape((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            p.scale(dpr, dpr);
            draw(p, QRectF(QPointF(margin, margin), rect.size()));
        }
        pixmap = blurredTint(shape, solid, radius * dpr);
        pixmap.setDevicePixelRatio(dpr);
        QPixmapCache::insert(key, pixmap);
    }
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * color.alphaF());
    painter.drawPixmap(rect.topLeft() - QPointF(margin, margin), pixmap);
    painter.setOpacity(opacity);
}

} // namespace

void Shadow::paintRoundedRect(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color,
                              double radius)
{
    if (rect.isEmpty() || color.alpha() == 0)
        return;
    paintCached(painter, rect, QStringLiteral("rr%1").arg(cornerRadius), color, radius,
                [cornerRadius](QPainter& p, const QRectF& box) {
                    QPainterPath path;
                    path.addRoundedRect(box, cornerRadius, cornerRadius);
                    p.fillPath(path, Qt::white);
                });
}

void Shadow::paintSilhouette(QPainter& painter, const QRectF& rect, const QImage& picture, const QString& cacheKey,
                             const QColor& color, double radius)
{
    if (rect.isEmpty() || picture.isNull() || color.alpha() == 0)
        return;
    paintCached(painter, rect, QStringLiteral("pic:") + cacheKey, color, radius,
                [&picture](QPainter& p, const QRectF& box) { p.drawImage(box, picture); });
}

qreal Shadow::deviceRatio(const QPainter& painter)
{
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatioF();
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}
