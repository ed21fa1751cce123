#include "screens/media/media_thumb.h"

#include "design/tokens/brand.h"
#include "design/tokens/icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

using namespace Qt::StringLiterals;

namespace MediaThumb {

void paint(QPainter& painter, const QRectF& rect, const QString& path, FileKind kind, QWidget* view)
{
    Q_UNUSED(path)
    Q_UNUSED(view)
    const double radius = 0.22 * rect.width();
    QColor tint = Brand::blue();
    tint.setAlphaF(0.10F);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(rect, radius, radius);
    const double side = rect.width() * 0.42;
    const QString symbol = kind == FileKind::Video ? u"film"_s : u"photo"_s;
    Icons::paint(painter, QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), symbol,
                 Brand::blue());
    painter.restore();
}

} // namespace MediaThumb
