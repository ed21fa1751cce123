#include "design/components/card.h"

#include "design/tokens/brand.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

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
