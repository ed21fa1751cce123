#pragma once

#include "screens/lens/sunburst.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

class QPainter;

// The disk map's rings drawn straight into device pixels, a row at a time.
// Within a row a ring is one or two runs of pixels, and each slice's edges
// are straight lines through the centre, so a pixel's distance to them grows
// by a fixed step along the row: the inside of a slice is filled as a run,
// and only the pixels near an edge or a ring's rim are weighed one by one.
// The picture is the one the slice paths give (same seams, the same
// antialiasing within a small part of a pixel's coverage), at a fraction of
// the general rasterizer's cost, which a sweep pays on every frame.
class RingRaster {
public:
    // Paints the square centred in `rect` in `ground` and the rings in it,
    // the first `grow` of a turn. Returns false, having painted nothing,
    // when the painter turns, shears or unevenly stretches what it draws, or
    // draws a point smaller than a device pixel: draw the paths then.
    bool paint(QPainter& painter, const QRectF& rect, const QList<Sunburst::Slice>& slices, double grow,
               const QColor& ground);

private:
    // What decides the pixels no ring reaches: they keep their ground from
    // one frame to the next while it stays the same.
    struct Layout {
        QSize size;
        double centreX = 0;
        double centreY = 0;
        double scale = 0;
        double side = 0;
        QRgb ground = 0;

        bool operator==(const Layout&) const = default;
    };

    // Kept from frame to frame: a sweep repaints the same size many times.
    QImage m_image;
    Layout m_layout;
};
