/*
 * Shows a file's picture in a square tile, fetched from the shared Thumbnails service. The
 * constructor only takes a picture that is already cached; the first show, or setPath on a visible
 * thumb, calls load, which asks the service for a picture sized for the tile and fades it in over
 * the file's icon when the answer is still for the path shown. paintEvent draws through the static
 * paint, live while the fade runs, otherwise into a pixmap cached by path, picture, density and
 * scheme. fitted keeps one downscaled copy of the picture, and m_loaded records the path last
 * asked for, so a later show doesn't ask again.
 */
#include "screens/common/file_thumb.h"

#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "screens/common/file_icons.h"

#include <QtCore/QtMath>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

FileThumb::FileThumb(const QString& path, FileKind kind, int size, QWidget* parent)
    : QWidget(parent), m_path(path), m_kind(kind), m_size(size)
{
    setFixedSize(size, size);
    m_fade.setClamped(true);
    // Each step only schedules a repaint; paintEvent reads the fade's current value.
    m_fade.setOnStep([this] { update(); });
    // A picture already made shows at once, without a fade.
    m_image = Thumbnails::instance().cached(path);
}

FileThumb::~FileThumb() = default;

void FileThumb::setOnClicked(std::function<void()> onClicked)
{
    m_onClicked = std::move(onClicked);
    setCursor(m_onClicked ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FileThumb::setPath(const QString& path, FileKind kind)
{
    // Same file and kind: nothing is reset, and a request in flight keeps going.
    if (path == m_path && kind == m_kind)
        return;
    m_path = path;
    m_kind = kind;
    m_request.reset();
    // Cleared so that a later show asks for the new path even when it is not cached now.
    m_loaded.clear();
    const QImage cached = Thumbnails::instance().cached(path);
    if (!cached.isNull()) {
        m_image = cached;
        m_loaded = path;
    } else if (isVisible()) {
        load();
    }
    update();
}

void FileThumb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only when the path shown differs from the one last asked for, so hiding and showing again
    // doesn't ask twice.
    if (m_loaded != m_path)
        load();
}

void FileThumb::load()
{
    // Marked before asking, so a show while the answer is pending starts no second request.
    m_loaded = m_path;
    const QImage cached = Thumbnails::instance().cached(m_path);
    if (!cached.isNull()) {
        m_image = cached;
        update();
        return;
    }
    // At least twice the tile: a 64-pixel tile asks for 128 pixels on a plain screen and 192 on a
    // 3x screen.
    const int px = qRound(m_size * qMax(2.0, devicePixelRatioF()));
    const QString asked = m_path;
    m_request = Thumbnails::instance().request(m_path, m_kind, px, [this, asked](const QImage& image) {
        // A late answer for a file this view no longer shows stays in the cache only.
        if (asked != m_path) {
            m_request.reset();
            return;
        }
        m_image = image;
        // Scaled on the service's thread for the tile: the paint takes it as it is.
        if (m_request) {
            // The service's scaled copy is stored with its key and size, so fitted() reuses it
            // instead of scaling again when that size matches the size it works out.
            m_fitted = m_request->fitted();
            m_fittedFrom = image.cacheKey();
            m_fittedNeed = m_fitted.size();
        }
        // The fade plays even under reduce motion, as the mark changes do.
        m_request.reset();
        // The fade restarts from 0 to 1; while it runs paintEvent skips the tile cache and blends
        // the icon and the picture.
        m_fade.jump(0.0);
        m_fade.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept));
        update();
    });
}

void FileThumb::paint(QPainter& painter, const QRectF& rect, const QImage& image, double imageOpacity,
                      const QPixmap& icon)
{
    // Corners at 22% of the width: a 64-pixel tile gets a radius of about 14 pixels.
    const double radius = 0.22 * rect.width();
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    QColor tile = Brand::blue();
    tile.setAlphaF(0.08F);
    painter.fillPath(shape, tile);

    const double iconSide = 0.8 * rect.width();
    const QRectF iconRect(rect.center().x() - iconSide / 2, rect.center().y() - iconSide / 2, iconSide, iconSide);
    // The icon shows in full when there is no picture and fades out as the picture fades in: at
    // picture opacity 0.3 it is drawn at 0.7.
    if (image.isNull() || imageOpacity < 1.0) {
        painter.save();
        painter.setOpacity(painter.opacity() * (image.isNull() ? 1.0 : 1.0 - imageOpacity));
        painter.drawPixmap(iconRect, icon, QRectF(icon.rect()));
        painter.restore();
    }
    if (!image.isNull()) {
        // Scaled to fill the square, the middle kept.
        const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(rect.center().x() - scaled.width() / 2, rect.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.save();
        painter.setClipPath(shape);
        painter.setOpacity(painter.opacity() * imageOpacity);
        painter.drawImage(target, image);
        painter.restore();
    }
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half a pixel, so the one-pixel pen falls on whole pixels inside the tile.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void FileThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal dpr = Shadow::deviceRatio(painter);
    const int iconPx = qRound(0.8 * m_size);
    // The opacity changes every frame, so a cached tile would be stale; each frame is drawn
    // directly.
    if (m_fade.running()) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        paint(painter, QRectF(rect()), fitted(), m_fade.value(), FileIcons::icon(m_path, iconPx, dpr));
        return;
    }
    // The tile is rebuilt only when the path, the picture, the density or the dark scheme changes;
    // any other repaint copies it.
    const TileKey key{m_path, m_image.cacheKey(), dpr, Theme::isDark()};
    if (m_tile.isNull() || !(key == m_tileKey)) {
        QImage tile((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        tile.setDevicePixelRatio(dpr);
        tile.fill(Qt::transparent);
        QPainter on(&tile);
        on.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // At opacity 1 the picture covers the icon, so the icon is fetched only when there is no
        // picture; the empty pixmap is then never drawn.
        paint(on, QRectF(rect()), fitted(), 1.0, m_image.isNull() ? FileIcons::icon(m_path, iconPx, dpr) : QPixmap());
        on.end();
        m_tile = QPixmap::fromImage(std::move(tile));
        m_tileKey = key;
    }
    painter.drawPixmap(QPointF(0, 0), m_tile);
}

const QImage& FileThumb::fitted()
{
    if (m_image.isNull())
        return m_image;
    // At least twice the tile, as the picture is asked for: one made for a
    // sharp screen also serves a plain one, drawn at half.
    const double ratio = qMax(2.0, devicePixelRatioF());
    // A 64 tile at ratio 2 gives a 128 by 128 box, and a 1000x500 picture expanded to cover it
    // needs 256x128.
    const QSize need = m_image.size().scaled(QSize(qCeil(width() * ratio), qCeil(height() * ratio)),
                                             Qt::KeepAspectRatioByExpanding);
    if (m_fittedFrom != m_image.cacheKey() || m_fittedNeed != need) {
        // Never enlarged: a small picture is drawn as it is.
        m_fitted = need.width() < m_image.width()
                       ? m_image.scaled(need, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       : m_image;
        m_fittedFrom = m_image.cacheKey();
        m_fittedNeed = need;
    }
    return m_fitted;
}

void FileThumb::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the widget counts, so a press dragged out and released
    // elsewhere does nothing.
    if (m_onClicked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        m_onClicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
