/*
 * Makes a one-pixel divider that stretches across its layout and repaints in the current hairline
 * colour.
 */
#include "screens/common/hairline.h"

#include "design/components/painted.h"
#include "design/tokens/brand.h"

QWidget* hairlineDivider()
{
    auto* line = new Painted(QSize(0, 1), [](QPainter& p, const QRectF& rect) {
        p.fillRect(rect, Theme::color(Adaptive::Hairline));
    });
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}
