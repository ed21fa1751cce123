#pragma once

#include "inspection/diskmap/disk_node.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QUuid>
#include <QtGui/QColor>

#include <array>

class QPainter;
class RingRaster;

// The disk map's two rings as pure layout, painting and polar hit-testing:
// the inner ring has a slice per child of the root, sized by its share of the
// root's bytes; the outer ring a slice per large enough grandchild, inside
// its parent's arc. Fractions of a turn start at 12 o'clock and grow
// clockwise on screen.
namespace Sunburst {

// The radii of one ring.
struct Ring {
    double inner = 0;
    double outer = 0;

    bool operator==(const Ring&) const = default;
};

struct Slice {
    DiskNodePtr node;
    int level = 0; // 0 inner ring, 1 outer ring
    double start = 0;
    double end = 0;
    QColor color;

    bool operator==(const Slice&) const = default;
};

// A grandchild at or below this share of a turn gets no slice.
inline constexpr double kMinShare = 0.004;
// A slice at or below this width is not drawn (it is still hit).
inline constexpr double kMinDrawn = 0.0015;
// The seam between slices and between the rings, in points.
inline constexpr double kSeamWidth = 1.5;
// The centre disc's diameter, as a share of the side.
inline constexpr double kDiscShare = 0.36;
// Each slice's edge, inside its seam, in points: the slice's colour where
// that stands off the ground, else a stronger one (see edgeColor).
inline constexpr double kEdgeWidth = 1;
// What an edge stands off the ground by: a meaningful graphic's boundary.
inline constexpr double kEdgeContrast = 3;

// The eight slice colours, in order.
[[nodiscard]] const std::array<QColor, 8>& palette();

// Level 0 then level 1 for a square of `side`.
[[nodiscard]] QList<Ring> rings(double side);

// Every level-0 slice before its own level-1 slices, children in their
// stored order. Children adding up past the root's bytes are cut at one turn,
// grandchildren past their parent at the parent's end.
[[nodiscard]] QList<Slice> slices(const DiskNode& root);

// The node under `point`, whatever the growth of the drawing; none outside
// the rings, in the gap between them or inside the disc.
[[nodiscard]] DiskNodePtr hit(const QPointF& point, const QPointF& centre, const QList<Ring>& rings,
                              const QList<Slice>& slices);

// The colour of a child's dot in the disk map's list: a folder takes its
// slice's palette colour (index 0 when `parent` does not hold it), a file the
// grey at 0.5.
[[nodiscard]] QColor color(const DiskNode& node, const DiskNode& parent);

// The colour of the edge of a slice drawn in `slice` over `ground`: the
// slice's own, laid over the ground, when it stands off the ground by
// kEdgeContrast; else that colour made more opaque, then darker on a light
// ground or lighter on a dark one, just until it does. Opaque.
[[nodiscard]] QColor edgeColor(const QColor& slice, const QColor& ground);

// The colour a hovered slice's outline shows at its outer side: white where
// white stands off the ground by kEdgeContrast (the dark ground); on a light
// ground, the slice's edge colour, drawn as a band round the white one so the
// hovered slice keeps an edge that reads.
[[nodiscard]] QColor hoverEdge(const QColor& slice, const QColor& ground);

// The square centred in `rect` painted in the ground, the rings in it with
// the first `grow` of a turn filled (the ground shows between the slices as
// their seams, each slice edged inside them in its edge colour), and the
// slice whose node has `hovered` outlined in white on top, framed by its
// hoverEdge where that is not white.
void paint(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, const QUuid& hovered, double grow);
// The two halves of paint: the rings alone (what a cache holds) and the
// outline of the hovered slice. `scratch`, when given, keeps the rings'
// device pixels from one frame to the next.
void paintRings(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, double grow,
                RingRaster* scratch = nullptr);
void paintOutline(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, const QUuid& hovered,
                  double grow);
// The rings as filled paths, one per slice and one more inside it where
// its edge differs from its fill, the seams left unpainted: what
// paintRings draws where its pixels cannot map one for one onto the device's
// (a turned or stretched painter).
void paintRingPaths(QPainter& painter, const QRectF& rect, const QList<Slice>& slices, double grow);

} // namespace Sunburst
