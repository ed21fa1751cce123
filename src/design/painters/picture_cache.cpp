/*
 * Keeps painted pictures in Qt's shared pixmap cache and copies them back at the exact device
 * pixels where the drawing would have landed. It also splits a copy so the raster engine fills
 * each piece on the calling thread. paint renders `draw` once into an image aligned to the device
 * pixel grid, keyed by the caller's key, device scale, sub-pixel offset and size, then draws that
 * image under an identity device transform. forEachClipRect and inBands both go through
 * paintClipped, which clips the painter to one device rectangle at a time. RestingPicture keeps
 * one pixmap of its own outside the shared cache.
 */
#include "design/painters/picture_cache.h"

#include "design/painters/shadow.h"
#include "design/tokens/brand.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtGui/QRegion>

#include <algorithm>
#include <cmath>

int PictureCache::limitKiB(double devicePixelRatio)
{
    // Ratios outside 1 to 4 are clamped, so the limit runs from kLimitKiB to 16 times it; a ratio
    // of 2 gives 16384 * 4 = 65536 KiB.
    const double ratio = std::clamp(devicePixelRatio, 1.0, 4.0);
    return int(std::lround(kLimitKiB * ratio * ratio));
}

void PictureCache::reserve()
{
    // With no application object the limit for a ratio of 1 is used, and the cache is touched only
    // when its limit differs.
    const int limit = limitKiB(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    if (QPixmapCache::cacheLimit() != limit)
        QPixmapCache::setCacheLimit(limit);
}

namespace {

// `paint` with the painter clipped to `rect`, in device pixels under `device`.
void paintClipped(QPainter& painter, const QTransform& device, const QRect& rect, const std::function<void()>& paint)
{
    painter.save();
    // The device rectangle is mapped back through the inverted device transform into the painter's
    // coordinates; IntersectClip keeps any clip already set, and save/restore drops it afterwards.
    painter.setClipRect(device.inverted().mapRect(QRectF(rect)), Qt::IntersectClip);
    paint();
    painter.restore();
}

} // namespace

void PictureCache::forEachClipRect(QPainter& painter, const std::function<void()>& paint)
{
    // The system clip (what the widget repaints) is in device pixels.
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion area = engine ? engine->systemClip() : QRegion();
    const QTransform device = painter.deviceTransform();
    // Paints once when a clip is already set, when the repaint area has one rectangle or none, or
    // when the transform rotates or shears, because a device rectangle would then not map back to
    // a rectangle.
    if (painter.hasClipping() || area.rectCount() <= 1 || device.type() > QTransform::TxScale) {
        paint();
        return;
    }
    for (const QRect& rect : area)
        paintClipped(painter, device, rect, paint);
}

void PictureCache::inBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint)
{
    // Qt's raster engine hands a fill of more than 96 rows to its helpers.
    constexpr int kBandRows = 64;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale) {
        paint();
        return;
    }
    // A fill over device rows 10 to 209 (200 rows) gives bands starting at 10, 74, 138 and 202,
    // with heights 64, 64, 64 and 8.
    const QRect rows = device.mapRect(area).toAlignedRect();
    for (int top = rows.top(); top <= rows.bottom(); top += kBandRows)
        paintClipped(painter, device, QRect(rows.left(), top, rows.width(), std::min(kBandRows, rows.bottom() + 1 - top)),
                     paint);
}

void PictureCache::paint(QPainter& painter, const QRectF& area, const QString& key,
                         const std::function<void(QPainter&)>& draw)
{
    // Room for what reaches a little past the area (a glyph's overhang, antialiasing).
    constexpr int kBleed = 4;
    constexpr double kLargest = 1024.0 * 1024.0;
    const QTransform device = painter.deviceTransform();
    const QRectF onDevice = device.mapRect(area);
    // A rotated or sheared painter, a non-SourceOver mode, an empty area, or more than 1024 × 1024
    // device pixels all draw directly.
    if (device.type() > QTransform::TxScale || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        onDevice.isEmpty() || onDevice.width() * onDevice.height() > kLargest) {
        draw(painter);
        return;
    }
    // For a left edge of 10.3 the origin x is 6, and the fraction 0.3 goes into the key, so each
    // sub-pixel phase gets its own picture.
    const QPoint origin(int(std::floor(onDevice.left())) - kBleed, int(std::floor(onDevice.top())) - kBleed);
    const QString full = QStringLiteral("picture|%1|%2,%3|%4,%5|%6x%7")
                             .arg(key)
                             .arg(device.m11())
                             .arg(device.m22())
                             .arg(onDevice.left() - std::floor(onDevice.left()))
                             .arg(onDevice.top() - std::floor(onDevice.top()))
                             .arg(onDevice.width())
                             .arg(onDevice.height());
    QPixmap picture;
    if (!QPixmapCache::find(full, &picture)) {
        // With the same left edge and a width of 20, the right edge is 30.3, and the width is
        // ceil(30.3) + 4 - 6 = 29 pixels.
        QImage image(int(std::ceil(onDevice.right())) + kBleed - origin.x(),
                     int(std::ceil(onDevice.bottom())) + kBleed - origin.y(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The image painter takes the outer painter's hints, font, pen and brush, and the
            // device transform shifted by -origin, so `draw` sees what it would have seen
            // directly.
            QPainter p(&image);
            p.setRenderHints(painter.renderHints());
            p.setFont(painter.font());
            p.setPen(painter.pen());
            p.setBrush(painter.brush());
            p.setTransform(device * QTransform::fromTranslate(-origin.x(), -origin.y()));
            draw(p);
        }
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(full, picture);
    }
    painter.save();
    // Device pixels: the picture lands exactly where the drawing would have.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    // Under the identity device transform set above, each picture pixel covers one device pixel
    // with no scaling.
    painter.drawPixmap(QPointF(origin), picture);
    painter.restore();
}

void RestingPicture::draw(QPainter& painter, QSize size, const QString& key,
                          const std::function<void(QPainter&)>& paint)
{
    // The key takes the size, the real device ratio and the dark appearance; anything else the
    // picture shows must be in the caller's `key`.
    const qreal ratio = Shadow::deviceRatio(painter);
    const QString full = key + u'/' + QString::number(size.width()) + u'x' + QString::number(size.height()) +
                         u'@' + QString::number(ratio) + (Theme::isDark() ? QStringLiteral("/dark") : QString());
    // Repaints only on the first draw or when the key changes; otherwise the kept pixmap is copied
    // as is.
    if (full != m_key || m_pixmap.isNull()) {
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter picture(&pixmap);
        paint(picture);
        picture.end();
        m_pixmap = pixmap;
        m_key = full;
    }
    painter.drawPixmap(QPointF(0, 0), m_pixmap);
}
