#include "design/painters/shadow.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPixmapCache>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The largest blur whose scratch buffers a thread keeps (2 MiB each).
constexpr std::size_t kKeptPixels = std::size_t(512) * 1024;

// One pass of a box blur of half-width `r` along each row: `to` gets `from`
// averaged over 2r + 1 pixels, with nothing past the ends.
void boxRows(const float* from, float* to, int width, int height, int r, float norm)
{
    for (int y = 0; y < height; ++y) {
        const float* in = from + std::size_t(y) * std::size_t(width);
        float* out = to + std::size_t(y) * std::size_t(width);
        float sum = 0.0f;
        for (int i = 0; i <= std::min(r, width - 1); ++i)
            sum += in[i];
        for (int x = 0; x < width; ++x) {
            out[x] = sum * norm;
            const int add = x + r + 1;
            const int drop = x - r;
            sum += (add < width ? in[add] : 0.0f) - (drop >= 0 ? in[drop] : 0.0f);
        }
    }
}

// The same along each column, a whole row of running sums at a time: the
// reads follow the memory (a column at a time misses the cache on every
// pixel), and each column adds the same values in the same order.
void boxColumns(const float* from, float* to, int width, int height, int r, float norm)
{
    const auto row = [from, width](int y) { return from + std::size_t(y) * std::size_t(width); };
    std::vector<float> sums(static_cast<std::size_t>(width), 0.0f);
    for (int i = 0; i <= std::min(r, height - 1); ++i) {
        const float* in = row(i);
        for (int x = 0; x < width; ++x)
            sums[std::size_t(x)] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        float* out = to + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            out[x] = sums[std::size_t(x)] * norm;
        const int add = y + r + 1;
        const int drop = y - r;
        const float* in = add < height ? row(add) : nullptr;
        const float* gone = drop >= 0 ? row(drop) : nullptr;
        if (in && gone) {
            for (int x = 0; x < width; ++x)
                sums[std::size_t(x)] += in[x] - gone[x];
        } else if (in) {
            for (int x = 0; x < width; ++x)
                sums[std::size_t(x)] += in[x] - 0.0f;
        } else if (gone) {
            for (int x = 0; x < width; ++x)
                sums[std::size_t(x)] += 0.0f - gone[x];
        }
    }
}

qreal ratioOf(const QPainter& painter)
{
    return Shadow::deviceRatio(painter);
}

// `shape` (already at device pixels, with `margin` around it) blurred in `color`.
QImage blurredTint(QImage shape, const QColor& color, double radiusPx)
{
    QImage image = std::move(shape).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Shadow::blur(image, radiusPx);
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
    tint.end();
    return image;
}

} // namespace

void Shadow::blur(QImage& image, double radius)
{
    if (radius < 0.5 || image.isNull())
        return;
    // Converted in place when the picture is this function's alone, and
    // detached (copied) at most once.
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const std::size_t count = std::size_t(w) * std::size_t(h);
    // Scratch kept per thread for the usual sizes (a card, a glyph, the
    // mascot): every value is written before it is read, and fresh buffers
    // would cost their zeroing and page faults on each blur. A rare larger
    // picture takes buffers of its own, so nothing large stays held.
    thread_local std::vector<float> keptAlpha;
    thread_local std::vector<float> keptAcross;
    std::vector<float> ownAlpha;
    std::vector<float> ownAcross;
    const bool kept = count <= kKeptPixels;
    std::vector<float>& alpha = kept ? keptAlpha : ownAlpha;
    std::vector<float>& across = kept ? keptAcross : ownAcross;
    if (alpha.size() < count) {
        alpha.resize(count);
        across.resize(count);
    }
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* out = alpha.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = float(qAlpha(row[x]));
    }
    // Three box passes of this half-width approximate a Gaussian of sigma = radius / 2.
    const double sigma = radius / 2.0;
    const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)));
    const float norm = 1.0f / float(2 * r + 1);
    for (int pass = 0; pass < 3; ++pass) {
        boxRows(alpha.data(), across.data(), w, h, r, norm);
        boxColumns(across.data(), alpha.data(), w, h, r, norm);
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* in = alpha.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            // Rounds half away from zero as lround does, without its call:
            // what lies below -0.5 ends at zero either way.
            const int a = std::clamp(int(double(in[x]) + 0.5), 0, 255);
            row[x] = qRgba(a, a, a, a); // white, premultiplied: tinted later
        }
    }
}

namespace {

double marginFor(double radius) { return radius * 1.5; }

// The shape `draw` draws (in logical units, offset by the margin) in a rect of
// `size`, blurred by `radius` in `solid`, at `dpr`: any thread.
QImage blurredShape(const QSizeF& size, qreal dpr, const QColor& solid, double radius,
                    const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const double margin = marginFor(radius);
    const QSizeF logical = size + QSizeF(2 * margin, 2 * margin);
    QImage shape((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.scale(dpr, dpr);
        draw(p, QRectF(QPointF(margin, margin), size));
    }
    QImage blurred = blurredTint(std::move(shape), solid, radius * dpr);
    blurred.setDevicePixelRatio(dpr);
    return blurred;
}

QColor opaque(QColor color)
{
    color.setAlpha(255);
    return color;
}

// Draws a cached blurred `shape` of `rect`'s size (plus room for the blur),
// drawing the shape with `draw` (in logical units, offset by the margin) on a miss.
void paintCached(QPainter& painter, const QRectF& rect, const QString& shapeKey, const QColor& color, double radius,
                 const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const qreal dpr = ratioOf(painter);
    // Cached opaque and drawn at the colour's opacity, so a fading shadow
    // (hover, press) reuses one blur instead of making one per frame.
    const QColor solid = opaque(color);
    const QString key = QStringLiteral("shadow|%1|%2x%3|%4|%5|%6")
                            .arg(shapeKey)
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(solid.name(QColor::HexRgb))
                            .arg(radius)
                            .arg(dpr);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(blurredShape(rect.size(), dpr, solid, radius, draw));
        QPixmapCache::insert(key, pixmap);
    }
    Shadow::drawSilhouette(painter, rect, pixmap, color, radius);
}

} // namespace

QImage Shadow::silhouette(const QSizeF& size, const QImage& picture, const QColor& color, double radius, qreal dpr)
{
    if (size.isEmpty() || picture.isNull())
        return {};
    return blurredShape(size, dpr, opaque(color), radius,
                        [&picture](QPainter& p, const QRectF& box) { p.drawImage(box, picture); });
}

void Shadow::drawSilhouette(QPainter& painter, const QRectF& rect, const QPixmap& made, const QColor& color,
                            double radius)
{
    const double margin = marginFor(radius);
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * color.alphaF());
    painter.drawPixmap(rect.topLeft() - QPointF(margin, margin), made);
    painter.setOpacity(opacity);
}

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
    if (picture.isNull())
        return;
    paintSilhouette(painter, rect, [&picture] { return picture; }, cacheKey, color, radius);
}

void Shadow::paintSilhouette(QPainter& painter, const QRectF& rect, const std::function<QImage()>& picture,
                             const QString& cacheKey, const QColor& color, double radius)
{
    if (rect.isEmpty() || color.alpha() == 0)
        return;
    paintCached(painter, rect, QStringLiteral("pic:") + cacheKey, color, radius,
                [&picture](QPainter& p, const QRectF& box) { p.drawImage(box, picture()); });
}

qreal Shadow::deviceRatio(const QPainter& painter)
{
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatioF();
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}
