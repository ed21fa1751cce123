#include "design/components/card.h"

#include "design/painters/shadow.h"
#include "design/tokens/brand.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>

#include <algorithm>

Card::Card(int padding, QWidget* parent) : ShadowHost(parent), m_padding(std::max(0, padding))
{
    m_body = new QVBoxLayout(this);
    // The hairline is one pixel inside the edge: content never covers it.
    const int margin = std::max(1, m_padding);
    m_body->setContentsMargins(margin, margin, margin, margin);
    m_body->setSpacing(0);
}

QList<ShadowCaster::Cast> Card::shadows() const
{
    QColor c = Brand::navy();
    c.setAlphaF(0.06f);
    return {{QRectF(rect()), kRadius, c, 14, QPointF(0, 8)}};
}

void Card::paintSurface(QPainter& p, const QRectF& rect, double radius)
{
    // Drawn once per size, appearance and ratio, then blitted: a screen of
    // cards repaints without rasterising a rounded path per card.
    const qreal dpr = Shadow::deviceRatio(p);
    // A tall card (a long list) would not fit the pixmap cache and be
    // rasterised whole on every paint: its path is cheaper, clipped to the
    // area being painted.
    if (rect.width() * rect.height() * dpr * dpr > kLargestCachedPixels) {
        drawSurface(p, rect, radius);
        return;
    }
    const QString key = QStringLiteral("card|%1x%2|%3|%4|%5")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(radius)
                            .arg(Theme::color(Adaptive::Card).name(QColor::HexArgb) +
                                 Theme::color(Adaptive::Hairline).name(QColor::HexArgb))
                            .arg(dpr);
    QPixmap surface;
    if (!QPixmapCache::find(key, &surface)) {
        QImage image((rect.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSurface(painter, QRectF(QPointF(0, 0), rect.size()), radius);
        painter.end();
        surface = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, surface);
    }
    p.drawPixmap(rect.topLeft(), surface);
}

void Card::drawSurface(QPainter& p, const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, Theme::color(Adaptive::Card));
    QPainterPath edge;
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    edge.addRoundedRect(inner, radius - 0.5, radius - 0.5);
    p.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
}

void Card::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintSurface(p, QRectF(rect()));
    }
    ShadowHost::paintEvent(event); // the content's own shadows, on the surface
}

void Card::resizeEvent(QResizeEvent* event)
{
    ShadowHost::resizeEvent(event);
    ShadowCaster::shadowChanged(this);
}
