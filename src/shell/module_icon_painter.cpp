/*
 * Paints a module's icon into any rect: a rounded tile filled with its world's two colours along
 * the diagonal, a white sheen fading out over the upper half, then the world's symbol in white,
 * centred.
 */
#include "shell/module_icon_painter.h"

#include "design/tokens/icons.h"
#include "design/tokens/world.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

void ModuleIconPainter::paint(QPainter& painter, const QRectF& rect, Module module)
{
    const World& world = World::of(module);
    // Saved here and restored at the end, so the caller's render hints and opacity come back
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, world.colors[0]);
    fill.setColorAt(1, world.colors[1]);
    QPainterPath tile;
    // Corner radii follow the tile: a 50 by 50 rect gets corners of 14.
    tile.addRoundedRect(rect, rect.width() * 0.28, rect.height() * 0.28);
    painter.fillPath(tile, fill);
    // A soft sheen on the upper half, as a lit tile.
    QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.55, QColor(255, 255, 255, 0));
    painter.fillPath(tile, sheen);
    // The symbol's square is 56% of the tile's width, centred: a 50 wide tile gets a 28 square, 11
    // in from each side.
    const double side = rect.width() * 0.56;
    Icons::paint(painter, QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), world.symbol,
                 Qt::white);
    painter.restore();
}
