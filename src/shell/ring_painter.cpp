/*
 * Draws the ring with the painter's state saved and restored, so the caller's pen, brush and
 * render hints are left as they were.
 */
#include "shell/ring_painter.h"

#include "design/tokens/brand.h"

#include <QtGui/QConicalGradient>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

void RingPainter::paint(QPainter& painter, const QRectF& rect, double fraction, double lineWidth)
{
    fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    // The rect is inset by half the pen width so the whole stroke stays inside it.
    const QRectF ring = rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QColor track = Brand::blue();
    track.setAlphaF(0.12f);
    painter.setPen(QPen(track, lineWidth));
    painter.drawEllipse(ring);
    if (fraction > 0) {
        // Qt's angles run counter-clockwise from 3 o'clock.
        QConicalGradient gradient(ring.center(), 90);
        gradient.setColorAt(0.0, Brand::blue());
        gradient.setColorAt(0.5, Brand::cyan());
        gradient.setColorAt(1.0, Brand::blue());
        painter.setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::RoundCap));
        // drawArc takes sixteenths of a degree: the start at 90 * 16 is 12 o'clock, and the
        // negative span runs clockwise, so 0.25 gives -1440, a quarter turn to 3 o'clock.
        painter.drawArc(ring, 90 * 16, -qRound(fraction * 360 * 16));
    }
    painter.restore();
}
