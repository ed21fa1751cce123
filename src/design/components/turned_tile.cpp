// The glass tiles turned about their centres, drawn once per turn and copied.
#include "design/components/home_pieces.h"

#include "design/painters/shadow.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The smallest box holding every pixel of `image` that is not fully clear.
QRect opaqueBounds(const QImage& image)
{
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct TurnedTile {
    QPixmap pixmap;
    QPoint offset; // from the tile's centre to the picture's corner, in device pixels
};

} // namespace

void GlassTile::paintTurned(QPainter& p, const QPointF& centre, double size, double degrees, const QString& symbol)
{
    const QRectF square(-size / 2, -size / 2, size, size);
    if (p.worldTransform().type() > QTransform::TxTranslate) {
        p.save();
        p.translate(centre);
        p.rotate(degrees);
        paint(p, square, symbol);
        p.restore();
        return;
    }
    const qreal dpr = Shadow::deviceRatio(p);
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(size).arg(degrees).arg(symbol).arg(dpr);
    // A handful of tiles appear in the app; each is kept for good.
    static QHash<QString, TurnedTile> turned;
    auto it = turned.find(key);
    if (it == turned.end()) {
        // Room for the tile, its shadow and any turn.
        const int half = static_cast<int>(std::ceil((size / 2 + 24) * std::numbers::sqrt2 * dpr));
        QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.scale(dpr, dpr);
            painter.translate(half / dpr, half / dpr);
            painter.rotate(degrees);
            paint(painter, square, symbol);
        }
        const QRect bounds = opaqueBounds(image);
        QPixmap pixmap = QPixmap::fromImage(image.copy(bounds));
        pixmap.setDevicePixelRatio(dpr);
        it = turned.insert(key, {pixmap, bounds.topLeft() - QPoint(half, half)});
    }
    if (it->pixmap.isNull())
        return;
    const QPointF device = p.worldTransform().map(centre) * dpr;
    const QPoint corner = QPoint(static_cast<int>(std::round(device.x())), static_cast<int>(std::round(device.y())))
                          + it->offset;
    p.save();
    p.setWorldTransform(QTransform());
    // Nothing to smooth on whole pixels; asking for it sends the copy row by row.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawPixmap(QPointF(corner) / dpr, it->pixmap);
    p.restore();
}
