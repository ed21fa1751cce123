/*
 * Geometry for the flying chip: its position on a quadratic curve, its scale and opacity by
 * progress, its landing point and the pointer clamp.
 */
#include "shell/flight_path.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

double clamp01(double t) { return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0); }

} // namespace

QPointF FlightPath::point(double t, QPointF from, QPointF to)
{
    t = clamp01(t);
    // For example, from (0,300) to (200,100) the control point is (100,-40).
    const QPointF control((from.x() + to.x()) / 2, std::min(from.y(), to.y()) - kArc);
    const double u = 1 - t;
    return u * u * from + 2 * u * t * control + t * t * to;
}

FlightPath::Look FlightPath::look(double t)
{
    t = clamp01(t);
    // At t = 0.9 the scale is 0.55 and the opacity 0.1 / 0.15, about 0.67; at t = 1 they are 0.5
    // and 0.
    return {1 - 0.5 * t, t < 0.85 ? 1.0 : (1 - t) / 0.15};
}

QPointF FlightPath::target(const QRectF& row) { return {row.left() + kAnchorInset, row.center().y()}; }

std::optional<QPointF> FlightPath::clampPointer(std::optional<QPointF> pointer, const QSizeF& size)
{
    if (!pointer || size.isEmpty())
        return std::nullopt;
    return QPointF(std::clamp(pointer->x(), 0.0, size.width()), std::clamp(pointer->y(), 0.0, size.height()));
}
