#include "screens/lens/ring_raster.h"

#include "design/tokens/brand.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Past this a line is taken as level with the row: its distance does not
// change along it.
constexpr double kLevel = 1e-12;
// What a pixel's computed distance may be off by.
constexpr double kRounding = 1e-7;

// An edge of a slice: the line through the centre, by its normal pointing
// into the slice, so a pixel's distance to it is dx·x + dy·y.
struct Edge {
    double x = 0;
    double y = 0;
    double inverseX = 0; // 1 / x, 0 for a line level with the rows

    static Edge at(double angle, double sign)
    {
        const double x = sign * std::cos(angle);
        return {x, sign * std::sin(angle), std::abs(x) < kLevel ? 0.0 : 1 / x};
    }
};

// A slice as drawn this frame: its fractions of a turn scaled by the growth.
struct Piece {
    double start = 0;
    double end = 0;
    Edge first;
    Edge last;
    QRgb colour = 0;
};

// One ring's radii in device pixels, already moved `half` inwards (half the
// seam for the slices, and the edge's width more for what lies inside their
// edges), and its pieces in turning order. The first band of a ring lays the
// ground under what it may cover; a band inside it draws over what that one
// drew.
struct Band {
    double inner = 0;
    double outer = 0;
    double half = 0;
    bool clears = true;
    std::vector<Piece> pieces;
};

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Two opaque colours weighed by `coverage`; red and blue share each
// multiplication.
QRgb mix(QRgb under, QRgb colour, double coverage)
{
    const quint32 a = static_cast<quint32>(coverage * 256 + 0.5);
    const quint32 b = 256 - a;
    const quint32 redBlue = (((colour & 0xff00ffu) * a + (under & 0xff00ffu) * b) >> 8) & 0xff00ffu;
    const quint32 green = (((colour & 0x00ff00u) * a + (under & 0x00ff00u) * b) >> 8) & 0x00ff00u;
    return 0xff000000u | redBlue | green;
}

// Whole pixels below and above `x`, kept within the image's reach either
// way (a nearly level line crosses a row far off). Cheaper than the library's
// rounding, which this row-by-row work does several times per slice.
int floorPixel(double x)
{
    const double held = std::clamp(x, -1e6, 1e6);
    const int whole = static_cast<int>(held);
    return whole - (held < whole ? 1 : 0);
}

int ceilPixel(double x)
{
    const double held = std::clamp(x, -1e6, 1e6);
    const int whole = static_cast<int>(held);
    return whole + (held > whole ? 1 : 0);
}

// The fraction of a turn at a point, 0 at 12 o'clock and growing clockwise.
double fractionAt(double dx, double dy)
{
    const double f = std::atan2(dx, -dy) / kTurn;
    return f < 0 ? f + 1 : f;
}

// What a row of one band needs: where its pixel centres lie, and how far
// inside its edges the band's pieces begin.
struct Row {
    QRgb* pixels = nullptr;
    double dy = 0;
    double cx = 0;
    double half = 0;
};

// Cuts a row's pixels at one near edge of a piece: [from, to] to those
// whose centre lies further inside than the seam (the rest have no cover),
// [solidFrom, solidTo] to those a pixel further still, wholly covered. A
// pixel's distance inside is (x + 0.5 − cx)·edge.x + dy·edge.y.
void cutAt(const Edge& edge, const Row& row, int& from, int& to, int& solidFrom, int& solidTo)
{
    const double seam = row.half - 0.5;
    const double whole = row.half + 0.5 + kRounding;
    const double along = row.dy * edge.y;
    if (edge.inverseX == 0) {
        if (along <= seam)
            to = from - 1;
        if (along < whole)
            solidTo = solidFrom - 1;
        return;
    }
    // The pixel index where the distance is `by` is base + by / edge.x.
    const double base = row.cx - 0.5 - along * edge.inverseX;
    if (edge.x > 0) {
        from = std::max(from, floorPixel(base + seam * edge.inverseX) + 1);
        solidFrom = std::max(solidFrom, ceilPixel(base + whole * edge.inverseX));
    } else {
        to = std::min(to, ceilPixel(base + seam * edge.inverseX) - 1);
        solidTo = std::min(solidTo, floorPixel(base + whole * edge.inverseX));
    }
}

// The pixels [lo, hi] of a row, all on one side of the centre and so in one
// quarter of a turn, where the fraction runs one way only.
void paintRun(const Row& row, const Band& band, int lo, int hi, int fullLo, int fullHi)
{
    const double first = fractionAt(lo + 0.5 - row.cx, row.dy);
    const double last = fractionAt(hi + 0.5 - row.cx, row.dy);
    const double low = std::min(first, last);
    const double high = std::max(first, last);
    // An edge further than this from every pixel of the run leaves them all
    // wholly covered.
    const double reach = (row.half + 1.5) / (kTurn * std::max(band.inner - 0.5, 1.0));
    const auto begin = std::partition_point(band.pieces.begin(), band.pieces.end(),
                                            [low](const Piece& p) { return p.end <= low; });
    for (auto piece = begin; piece != band.pieces.end() && piece->start <= high; ++piece) {
        // An edge near the run cuts it where the piece's cover begins: a
        // pixel further out lies in the seam, or in the next piece. One
        // further off leaves every pixel of the run wholly covered; within
        // the run's quarter of a turn the distance to a near edge's line is
        // the distance to the edge.
        const bool startNear = piece->start >= low - reach;
        const bool endNear = piece->end <= high + reach;
        int from = lo;
        int to = hi;
        int solidFrom = fullLo;
        int solidTo = fullHi;
        if (startNear)
            cutAt(piece->first, row, from, to, solidFrom, solidTo);
        if (endNear)
            cutAt(piece->last, row, from, to, solidFrom, solidTo);
        if (from > to)
            continue;
        solidFrom = std::max(solidFrom, from);
        solidTo = std::min(solidTo, to);
        const double seam = row.half - 0.5;
        for (int x = from; x <= to; ++x) {
            if (x == solidFrom && solidFrom <= solidTo) {
                std::fill(row.pixels + solidFrom, row.pixels + solidTo + 1, piece->colour);
                x = solidTo;
                continue;
            }
            const double dx = x + 0.5 - row.cx;
            double coverage = 1;
            if (startNear)
                coverage = clamp01(dx * piece->first.x + row.dy * piece->first.y - seam);
            if (endNear)
                coverage += clamp01(dx * piece->last.x + row.dy * piece->last.y - seam) - 1;
            if (x < fullLo || x > fullHi) {
                const double radius = std::sqrt(dx * dx + row.dy * row.dy);
                coverage *= clamp01(std::min(radius - band.inner, band.outer - radius) + 0.5);
            }
            if (coverage >= 1)
                row.pixels[x] = piece->colour;
            else if (coverage > 0)
                row.pixels[x] = mix(row.pixels[x], piece->colour, coverage);
        }
    }
}

// The pixel indexes of a row whose centres lie between `near` and `far`
// from the centre (`near` may be 0), left of it then right of it.
struct Sides {
    int leftLo, leftHi, rightLo, rightHi;
};

Sides sidesBetween(double near, double far, double dy, double cx, int width)
{
    const double dy2 = dy * dy;
    if (far <= 0 || dy2 >= far * far)
        return {0, -1, 0, -1};
    const double outer = std::sqrt(far * far - dy2);
    const double inner = near > 0 && dy2 < near * near ? std::sqrt(near * near - dy2) : 0.0;
    // Left of the centre: x + 0.5 < cx; right: x + 0.5 ≥ cx.
    const int split = ceilPixel(cx - 0.5);
    return {std::max(0, ceilPixel(cx - outer - 0.5)),
            std::min({width - 1, split - 1, floorPixel(cx - inner - 0.5)}),
            std::max({0, split, ceilPixel(cx + inner - 0.5)}),
            std::min(width - 1, floorPixel(cx + outer - 0.5))};
}

} // namespace

bool RingRaster::paint(QPainter& painter, const QRectF& rect, const QList<Sunburst::Slice>& slices, double grow,
                       const QColor& ground)
{
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    if (device.type() > QTransform::TxScale || device.m22() != scale || scale < 1)
        return false;
    const double side = std::min(rect.width(), rect.height());
    const QList<Sunburst::Ring> rings = Sunburst::rings(side);
    const QPointF centre = device.map(rect.center());
    const double half = Sunburst::kSeamWidth / 2 * scale;
    const double reach = side / 2 * scale;
    const int left = static_cast<int>(std::floor(centre.x() - reach));
    const int top = static_cast<int>(std::floor(centre.y() - reach));
    const QSize size(static_cast<int>(std::ceil(centre.x() + reach)) - left,
                     static_cast<int>(std::ceil(centre.y() + reach)) - top);
    if (size.isEmpty())
        return true;
    const QRgb groundRgb = ground.rgb();
    const double cx = centre.x() - left;
    const double cy = centre.y() - top;
    const Layout layout{size, cx, cy, scale, side, groundRgb};
    if (layout != m_layout) {
        if (m_image.size() != size)
            m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(groundRgb);
        m_layout = layout;
    }

    // Each ring twice: the slices, in their edges' colours, then the
    // inside of each slice whose edge differs from its fill, in the fill.
    const double edge = Sunburst::kEdgeWidth * scale;
    std::vector<Band> bands;
    for (const Sunburst::Ring& ring : rings) {
        for (const double by : {half, half + edge})
            bands.push_back({ring.inner * scale + by, ring.outer * scale - by, by, by == half, {}});
    }
    if (grow > 0) {
        for (const Sunburst::Slice& slice : slices) {
            if (slice.end - slice.start <= Sunburst::kMinDrawn || slice.level < 0 || slice.level >= rings.size())
                continue;
            const QRgb fill = Theme::over(slice.color, ground).rgb();
            const QRgb rim = Sunburst::edgeColor(slice.color, ground).rgb();
            const double start = slice.start * grow;
            const double end = slice.end * grow;
            for (const int inside : {0, 1}) {
                Band& band = bands[static_cast<std::size_t>(2 * slice.level + inside)];
                if (band.outer <= band.inner || (inside && rim == fill))
                    continue;
                // Narrower than twice the inset at the outer rim: left out,
                // as the slice's path would be.
                if (end - start <= 2 * std::asin(std::min(1.0, band.half / band.outer)) / kTurn)
                    continue;
                band.pieces.push_back({start, end, Edge::at(start * kTurn, 1), Edge::at(end * kTurn, -1),
                                       inside ? fill : rim});
            }
        }
    }
    for (Band& band : bands)
        std::sort(band.pieces.begin(), band.pieces.end(),
                  [](const Piece& x, const Piece& y) { return x.start < y.start; });

    for (int y = 0; y < size.height(); ++y) {
        QRgb* pixels = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        const double dy = y + 0.5 - cy;
        for (const Band& band : bands) {
            const Row row{pixels, dy, cx, band.half};
            const Sides any = sidesBetween(band.inner - 0.5, band.outer + 0.5, row.dy, cx, size.width());
            // Only what a ring may cover changes from frame to frame.
            if (band.clears) {
                if (any.leftLo <= any.leftHi)
                    std::fill(row.pixels + any.leftLo, row.pixels + any.leftHi + 1, groundRgb);
                if (any.rightLo <= any.rightHi)
                    std::fill(row.pixels + any.rightLo, row.pixels + any.rightHi + 1, groundRgb);
            }
            if (band.pieces.empty())
                continue;
            const Sides full = sidesBetween(band.inner + 0.5, band.outer - 0.5, row.dy, cx, size.width());
            if (any.leftLo <= any.leftHi)
                paintRun(row, band, any.leftLo, any.leftHi, full.leftLo, full.leftHi);
            if (any.rightLo <= any.rightHi)
                paintRun(row, band, any.rightLo, any.rightHi, full.rightLo, full.rightHi);
        }
    }

    // The picture's pixels land on the device's one for one.
    m_image.setDevicePixelRatio(scale);
    painter.drawImage(device.inverted().map(QPointF(left, top)), m_image);
    return true;
}
