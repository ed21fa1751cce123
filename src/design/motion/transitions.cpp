/*
 * Transition looks for screens and their painting. A Transition states where an arriving view
 * starts and where a leaving view ends, each as an ArriveModifier. insertion() and removal() mix
 * between that look and the resting look according to progress. paint() draws a captured pixmap
 * with the resulting opacity, offset, scale and blur. Under reduce motion both factories give
 * fade-only transitions.
 */
#include "design/motion/transitions.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cmath>

namespace {

ArriveModifier::Look mix(const ArriveModifier::Look& a, const ArriveModifier::Look& b, double t)
{
    // A linear mix from a at t = 0 to b at t = 1. Opacity stays within [0, 1] and blur never goes
    // below 0, even when t overshoots 1.
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return {std::clamp(lerp(a.opacity, b.opacity), 0.0, 1.0), std::max(0.0, lerp(a.blur, b.blur)),
            lerp(a.dx, b.dx), lerp(a.dy, b.dy), lerp(a.scale, b.scale)};
}

} // namespace

ArriveModifier::Look ArriveModifier::look() const
{
    // An inactive modifier gives the default Look, which serves as the resting end of every mix.
    if (!active)
        return {};
    // An active modifier is the hidden end: invisible, blurred by 8, offset, and shrunk to 98.5 %.
    return {0.0, 8.0, dx, dy, 0.985};
}

Transition Transition::world(double direction, bool reduce)
{
    if (reduce)
        return {true, {true, 0, 0}, {true, 0, 0}};
    // The arriving view starts 26 px along `direction` vertically, and the leaving view ends 14 px
    // the other way.
    return {false, {true, 0, direction * 26}, {true, 0, direction * -14}};
}

Transition Transition::slide(double direction, bool reduce)
{
    if (reduce)
        return {true, {true, 0, 0}, {true, 0, 0}};
    return {false, {true, direction * 40, 0}, {true, direction * -24, 0}};
}

ArriveModifier::Look Transition::insertion(double progress) const
{
    ArriveModifier::Look from = insertionFrom.look();
    // Fade-only keeps the invisible start but drops the blur, offset and shrink.
    if (fadeOnly)
        from = {0.0, 0.0, 0.0, 0.0, 1.0};
    return mix(from, ArriveModifier{}.look(), progress);
}

ArriveModifier::Look Transition::removal(double progress) const
{
    ArriveModifier::Look to = removalTo.look();
    if (fadeOnly)
        to = {0.0, 0.0, 0.0, 0.0, 1.0};
    return mix(ArriveModifier{}.look(), to, progress);
}

void Transition::paint(QPainter& painter, const QPixmap& view, const QRectF& rect, const ArriveModifier::Look& look)
{
    if (look.opacity <= 0.0 || view.isNull())
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * look.opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painter transforms apply in reverse, so the view is scaled about its top centre and then
    // offset.
    const QPointF anchor(rect.center().x(), rect.top());
    painter.translate(look.dx, look.dy);
    painter.translate(anchor);
    painter.scale(look.scale, look.scale);
    painter.translate(-anchor);
    QPixmap shown = view;
    if (look.blur > 0.5) {
        // A cheap blur: down-sample and draw back up smoothly. Good enough
        // for a view that is fading and moving at the same time.
        const double factor = std::clamp(1.0 / (1.0 + look.blur / 2.0), 0.1, 1.0);
        shown = view.scaled((QSizeF(view.size()) * factor).toSize(), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    }
    // Drawing the smaller copy into the full rect scales it back up, which produces the blur.
    painter.drawPixmap(rect, shown, QRectF(shown.rect()));
    painter.restore();
}
