#include "screens/lens/sunburst.h"

#include "design/tokens/brand.h"
#include "design/tokens/standing_off.h"
#include "screens/lens/ring_raster.h"

#include <QtCore/QHash>

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Distances and fractions are compared with this slack, so a point on a
// ring's edge or a slice's end lands where the layout says it does.
constexpr double kSlack = 1e-9;
constexpr double kOutlineWidth = 3;
constexpr double kFileOpacity = 0.45;
constexpr double kFileDotOpacity = 0.5;
constexpr double kOuterFolderOpacity = 0.6;
constexpr double kOuterFileOpacity = 0.3;

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor sliceColor(const DiskNode& node, qsizetype index, double fileOpacity)
{
    if (node.isFolder())
        return Sunburst::palette()[static_cast<std::size_t>(index % 8)];
    return withOpacity(Brand::systemGray(), fileOpacity);
}

// The point at `fraction` of a turn on the circle of `radius` round
// `centre`, from 12 o'clock clockwise.
QPointF onCircle(const QPointF& centre, double radius, double fraction)
{
    const double angle = fraction * 2 * std::numbers::pi;
    return {centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)};
}

// The arc of `radius` round `centre` from `from` to `to` (fractions of a
// turn, either way round), from the path's current point, which lies at
// `from`. Each eighth of a turn or less is one cubic whose ends lie exactly
// on the circle: Qt's own arcs place their ends a little off the angles
// asked for (a sixth of a pixel at a radius of 330), enough to shift a
// slice's straight edges.
void arcBetween(QPainterPath& path, const QPointF& centre, double radius, double from, double to)
{
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) * 8 - kSlack)));
    const double step = (to - from) / pieces;
    // How far along the tangents the control points lie, for a piece of
    // `step` of a turn.
    const double reach = 4.0 / 3.0 * std::tan(step * 2 * std::numbers::pi / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double a = from + step * i;
        const double b = i + 1 == pieces ? to : from + step * (i + 1);
        // The tangents at both ends, pointing the way the turn grows.
        const QPointF first(std::cos(a * 2 * std::numbers::pi), std::sin(a * 2 * std::numbers::pi));
        const QPointF second(std::cos(b * 2 * std::numbers::pi), std::sin(b * 2 * std::numbers::pi));
        const QPointF end = onCircle(centre, radius, b);
        path.cubicTo(onCircle(centre, radius, a) + reach * first, end - reach * second, end);
    }
}

// One slice drawn `by` inside each of its edges: half the seam for the
// whole slice, so what lies under the rings (the ground) shows as a seam of
// even width; half the seam and the edge's width for what lies inside its
// edge.
// The straight edges stay parallel to the slice's radial ones; a slice
// narrower than twice the inset at its inner radius narrows to a point, one
// narrower at its outer radius is left out.
void addInsetSlice(QPainterPath& path, const QPointF& centre, const Sunburst::Ring& ring, double start, double end,
                   double by)
{
    const double outerRadius = ring.outer - by;
    const double innerRadius = ring.inner + by;
    if (outerRadius <= innerRadius)
        return;
    const double turn = 2 * std::numbers::pi;
    const auto inset = [turn, by](double radius) { return std::asin(std::min(1.0, by / radius)) / turn; };
    const double outerInset = inset(outerRadius);
    if (end - start <= 2 * outerInset)
        return;
    path.moveTo(onCircle(centre, outerRadius, start + outerInset));
    arcBetween(path, centre, outerRadius, start + outerInset, end - outerInset);
    const double innerInset = inset(innerRadius);
    if (end - start > 2 * innerInset) {
        path.lineTo(onCircle(centre, innerRadius, end - innerInset));
        arcBetween(path, centre, innerRadius, end - innerInset, start + innerInset);
    } else {
        // Where the two inset edges meet, on the slice's bisector.
        path.lineTo(onCircle(centre, by / std::sin((end - start) / 2 * turn), (start + end) / 2));
    }
    path.closeSubpath();
}

// The slice between `start` and `end` of a turn (already scaled by the
// growth) on the ring from `inner` to `outer`, on the same arcs as its fill.
QPainterPath slicePath(const QPointF& centre, const Sunburst::Ring& ring, double start, double end)
{
    QPainterPath path;
    addInsetSlice(path, centre, ring, start, end, 0.0);
    return path;
}

struct Frame {
    QPointF centre;
    QList<Sunburst::Ring> rings;
};

Frame frameOf(const QRectF& rect)
{
    return {rect.center(), Sunburst::rings(std::min(rect.width(), rect.height()))};
}

} // namespace

const std::array<QColor, 8>& Sunburst::palette()
{
    static const std::array<QColor, 8> colors{
        QColor(10, 92, 255),  QColor(34, 200, 255), QColor(106, 91, 240), QColor(21, 146, 184),
        QColor(61, 139, 255), QColor(139, 140, 255), QColor(45, 212, 191), QColor(79, 123, 247),
    };
    return colors;
}

QList<Sunburst::Ring> Sunburst::rings(double side)
{
    return {{0.2 * side, 0.34 * side}, {0.355 * side, 0.48 * side}};
}

QList<Sunburst::Slice> Sunburst::slices(const DiskNode& root)
{
    QList<Slice> out;
    const double total = root.bytes() < 1 ? 1.0 : static_cast<double>(root.bytes());
    double position = 0;
    const QList<DiskNodePtr>& children = root.children();
    for (qsizetype i = 0; i < children.size(); ++i) {
        const DiskNodePtr& child = children[i];
        const QColor colour = sliceColor(*child, i, kFileOpacity);
        const double fraction = std::max(0.0, static_cast<double>(child->bytes()) / total);
        // Nothing past one turn: a tree whose children outgrow it stops there.
        const double start = std::min(position, 1.0);
        const double end = std::min(position + fraction, 1.0);
        out.append({child, 0, start, end, colour});
        const double childBytes = child->bytes() < 1 ? 1.0 : static_cast<double>(child->bytes());
        double inner = start;
        for (const DiskNodePtr& grandchild : child->children()) {
            const double share = fraction * std::max(0.0, static_cast<double>(grandchild->bytes())) / childBytes;
            const double to = std::min(inner + share, end);
            if (share > kMinShare && to > inner)
                out.append({grandchild, 1, inner, to,
                            withOpacity(colour, grandchild->isFolder() ? kOuterFolderOpacity : kOuterFileOpacity)});
            inner += share;
        }
        position += fraction;
    }
    return out;
}

DiskNodePtr Sunburst::hit(const QPointF& point, const QPointF& centre, const QList<Ring>& rings,
                          const QList<Slice>& slices)
{
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double distance = std::hypot(dx, dy);
    int level = -1;
    for (qsizetype i = 0; i < rings.size(); ++i) {
        if (distance >= rings[i].inner - kSlack && distance <= rings[i].outer + kSlack) {
            level = static_cast<int>(i);
            break;
        }
    }
    if (level < 0)
        return nullptr;
    double angle = std::atan2(dy, dx) + std::numbers::pi / 2;
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    double fraction = angle / (2 * std::numbers::pi);
    if (fraction >= 1.0 - kSlack)
        fraction = 0; // straight up, a rounding below 12 o'clock
    for (const Slice& slice : slices) {
        if (slice.level == level && fraction >= slice.start - kSlack && fraction < slice.end - kSlack)
            return slice.node;
    }
    return nullptr;
}

QColor Sunburst::color(const DiskNode& node, const DiskNode& parent)
{
    const QList<DiskNodePtr>& children = parent.children();
    const auto found = std::find_if(children.begin(), children.end(),
                                    [&node](const DiskNodePtr& child) { return child->id() == node.id(); });
    const qsizetype index = found == children.end() ? 0 : found - children.begin();
    return sliceColor(node, index, kFileDotOpacity);
}

QColor Sunburst::edgeColor(const QColor& slice, const QColor& ground)
{
    // A few slice colours meet one ground or the other: each pair is worked
    // out once, not on every frame of a sweep.
    thread_local QHash<QPair<QRgb, QRgb>, QRgb> known;
    const QPair<QRgb, QRgb> key(slice.rgba(), ground.rgb());
    const auto found = known.constFind(key);
    if (found != known.cend())
        return QColor::fromRgb(*found);
    if (known.size() >= 256)
        known.clear();
    const QColor edge = Theme::standingOff(slice, ground, kEdgeContrast);
    known.insert(key, edge.rgb());
    return edge;
}

QColor Sunburst::hoverEdge(const QColor& slice, const QColor& ground)
{
    const QColor white(Qt::white);
    return Theme::contrast(white, ground) >= kEdgeContrast ? white : edgeColor(slice, ground);
}

void Sunburst::paintRings(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, double grow,
                          RingRaster* scratch)
{
    RingRaster local;
    RingRaster& raster = scratch ? *scratch : local;
    const QColor ground = Theme::color(Adaptive::Ground);
    if (raster.paint(painter, rect, slices, grow, ground))
        return;
    const double side = std::min(rect.width(), rect.height());
    painter.fillRect(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side), ground);
    paintRingPaths(painter, rect, slices, grow);
}

void Sunburst::paintRingPaths(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, double grow)
{
    const Frame frame = frameOf(rect);
    if (grow <= 0 || frame.rings.isEmpty())
        return;
    // Each slice on its own: the rasterizer's work grows with the outline it
    // is given, pass after pass, so one small path per slice beats a few
    // large ones. Its colour is laid over the ground beforehand: an opaque
    // fill is copied into the picture where a translucent one is blended.
    // A slice whose colour does not stand off the ground is its edge colour
    // first, its own colour inside the edge after.
    const QColor ground = Theme::color(Adaptive::Ground);
    constexpr double kHalf = kSeamWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Slice& slice : slices) {
        if (slice.end - slice.start <= kMinDrawn || slice.level >= frame.rings.size())
            continue;
        const Ring& ring = frame.rings[slice.level];
        const QColor fill = Theme::over(slice.color, ground);
        const QColor edge = edgeColor(slice.color, ground);
        QPainterPath path;
        addInsetSlice(path, frame.centre, ring, slice.start * grow, slice.end * grow, kHalf);
        painter.fillPath(path, edge);
        if (edge.rgb() != fill.rgb()) {
            QPainterPath inside;
            addInsetSlice(inside, frame.centre, ring, slice.start * grow, slice.end * grow, kHalf + kEdgeWidth);
            painter.fillPath(inside, fill);
        }
    }
    painter.restore();
}

void Sunburst::paintOutline(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, const QUuid& hovered,
                            double grow)
{
    if (hovered.isNull() || grow <= 0)
        return;
    const Frame frame = frameOf(rect);
    const auto slice = std::find_if(slices.begin(), slices.end(),
                                    [&hovered](const Slice& s) { return s.node && s.node->id() == hovered; });
    if (slice == slices.end() || slice->end - slice->start <= kMinDrawn || slice->level >= frame.rings.size())
        return;
    const QPainterPath path =
        slicePath(frame.centre, frame.rings[slice->level], slice->start * grow, slice->end * grow);
    const QColor ground = Theme::color(Adaptive::Ground);
    const QColor edge = hoverEdge(slice->color, ground);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // On a light ground the white outline alone would hide the slice's edge:
    // a band of the edge colour, wider by the edge on each side, goes first.
    if (edge != QColor(Qt::white))
        painter.strokePath(path, QPen(edge, kOutlineWidth + 2 * kEdgeWidth));
    painter.strokePath(path, QPen(Qt::white, kOutlineWidth));
    painter.restore();
}

void Sunburst::paint(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, const QUuid& hovered,
                     double grow)
{
    paintRings(painter, rect, slices, grow);
    paintOutline(painter, rect, slices, hovered, grow);
}
