#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"
#include "screens/lens/ring_raster.h"
#include "screens/lens/sunburst.h"
#include "screens/lens/sunburst_chart.h"
#include "support/uitest.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

DiskNodePtr folder(const QString& name, qint64 bytes, QList<DiskNodePtr> children = {})
{
    return DiskNode::make(QStringLiteral("/m/") + name, name, bytes, true, std::move(children));
}

DiskNodePtr file(const QString& name, qint64 bytes)
{
    return DiskNode::make(QStringLiteral("/m/") + name, name, bytes, false);
}

QColor alpha(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// The point at fraction `f` of a turn (0 at 12 o'clock, clockwise) and
// distance `r` from `centre`.
QPointF polar(const QPointF& centre, double f, double r)
{
    const double a = f * 2 * std::numbers::pi;
    return {centre.x() + r * std::sin(a), centre.y() - r * std::cos(a)};
}

struct Span {
    QString name;
    int level;
    double start, end;
};

QList<Span> spans(const QList<Sunburst::Slice>& slices)
{
    QList<Span> out;
    for (const Sunburst::Slice& s : slices)
        out.append({s.node->name(), s.level, s.start, s.end});
    return out;
}

bool near(const QColor& a, const QColor& b, int slack = 3)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
           std::abs(a.blue() - b.blue()) <= slack;
}

} // namespace

TEST(SunburstTest, slicesFollowTheSharesOfTheRootAndItsChildren)
{
    const DiskNodePtr twoFolders = folder(QStringLiteral("r"), 100,
                                          {folder(QStringLiteral("a"), 75), folder(QStringLiteral("b"), 25)});
    // A grandchild of exactly the smallest share gets no slice; the next starts after its gap.
    const DiskNodePtr smallShare = folder(
        QStringLiteral("r"), 1000,
        {folder(QStringLiteral("a"), 1000, {file(QStringLiteral("tiny"), 4), folder(QStringLiteral("g"), 500)})});
    // Children adding up past the root stop at one turn.
    const DiskNodePtr outgrown = folder(QStringLiteral("r"), 100,
                                        {folder(QStringLiteral("a"), 80, {folder(QStringLiteral("ga"), 200)}),
                                         folder(QStringLiteral("b"), 80), folder(QStringLiteral("c"), 5)});
    const DiskNodePtr zero = folder(QStringLiteral("r"), 0, {folder(QStringLiteral("a"), 0)});
    const struct {
        const char* name;
        DiskNodePtr root;
        QList<Span> expected;
    } cases[] = {
        {"75/25", twoFolders, {{QStringLiteral("a"), 0, 0, 0.75}, {QStringLiteral("b"), 0, 0.75, 1.0}}},
        {"a share of 0.004", smallShare, {{QStringLiteral("a"), 0, 0, 1.0}, {QStringLiteral("g"), 1, 0.004, 0.504}}},
        {"past the root", outgrown,
         {{QStringLiteral("a"), 0, 0, 0.8},
          {QStringLiteral("ga"), 1, 0, 0.8},
          {QStringLiteral("b"), 0, 0.8, 1.0},
          {QStringLiteral("c"), 0, 1.0, 1.0}}},
        {"a 0-byte root", zero, {{QStringLiteral("a"), 0, 0, 0}}},
        {"no children", folder(QStringLiteral("r"), 100), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Span> got = spans(Sunburst::slices(*c.root));
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name);
            EXPECT_EQ(got[i].level, c.expected[i].level);
            EXPECT_NEAR(got[i].start, c.expected[i].start, 1e-9);
            EXPECT_NEAR(got[i].end, c.expected[i].end, 1e-9);
        }
    }
}

TEST(SunburstTest, coloursCountFilesInTheIndexAndDimTheOuterRing)
{
    QList<DiskNodePtr> ten;
    for (int i = 0; i < 10; ++i) {
        const QString name = QString::number(i);
        ten.append(i == 2 ? file(name, 10)
                   : i == 0 ? folder(name, 10, {folder(QStringLiteral("gf"), 5), file(QStringLiteral("gx"), 5)})
                            : folder(name, 10));
    }
    const DiskNodePtr root = folder(QStringLiteral("r"), 100, ten);
    const QList<Sunburst::Slice> slices = Sunburst::slices(*root);
    const auto colourOf = [&slices](const QString& name) {
        for (const Sunburst::Slice& s : slices) {
            if (s.node->name() == name)
                return s.color;
        }
        return QColor();
    };
    const auto& palette = Sunburst::palette();
    EXPECT_EQ(colourOf(QStringLiteral("2")), alpha(Brand::systemGray(), 0.45));
    EXPECT_EQ(colourOf(QStringLiteral("3")), palette[3]);
    EXPECT_EQ(colourOf(QStringLiteral("8")), palette[0]);
    EXPECT_EQ(colourOf(QStringLiteral("gf")), alpha(palette[0], 0.6));
    EXPECT_EQ(colourOf(QStringLiteral("gx")), alpha(palette[0], 0.3));

    // The list's dots: the slice's colour for a folder, grey at 0.5 for a file,
    // index 0 for a child the parent does not hold.
    EXPECT_EQ(Sunburst::color(*ten[3], *root), palette[3]);
    EXPECT_EQ(Sunburst::color(*ten[2], *root), alpha(Brand::systemGray(), 0.5));
    EXPECT_EQ(Sunburst::color(*folder(QStringLiteral("stranger"), 1), *root), palette[0]);
}

TEST(SunburstTest, hitFindsTheSliceUnderAPointByRingAndAngle)
{
    constexpr double side = 440;
    const QPointF centre(220, 220);
    const DiskNodePtr gb = folder(QStringLiteral("gb"), 25);
    const DiskNodePtr a = folder(QStringLiteral("a"), 75);
    const DiskNodePtr b = folder(QStringLiteral("b"), 25, {gb});
    const DiskNodePtr root = folder(QStringLiteral("r"), 100, {a, b});
    const DiskNodePtr thin = folder(QStringLiteral("thin"), 1);
    const DiskNodePtr thick = folder(QStringLiteral("thick"), 999);
    const DiskNodePtr thinRoot = folder(QStringLiteral("r2"), 1000, {thin, thick});
    const QList<Sunburst::Ring> rings = Sunburst::rings(side);
    const struct {
        const char* name;
        DiskNodePtr root;
        QPointF point;
        DiskNodePtr expected;
        bool withRings = true;
    } cases[] = {
        {"the inner ring's outer edge", root, polar(centre, 0.1, 0.34 * side), a},
        {"the gap between the rings", root, polar(centre, 0.1, 0.345 * side), nullptr},
        {"inside the inner ring", root, polar(centre, 0.1, 0.2 * side - 0.5), nullptr},
        {"beyond the outer ring", root, polar(centre, 0.8, 0.48 * side + 0.5), nullptr},
        {"straight up", root, QPointF(220, 220 - 0.27 * side), a},
        {"exactly at a slice's end", root, QPointF(220 - 0.27 * side, 220), b},
        {"the outer ring", root, polar(centre, 0.9, 0.4 * side), gb},
        {"a 0.001-wide slice", thinRoot, polar(centre, 0.0005, 0.27 * side), thin},
        {"no rings", root, polar(centre, 0.1, 0.27 * side), nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiskNodePtr got =
            Sunburst::hit(c.point, centre, c.withRings ? rings : QList<Sunburst::Ring>{}, Sunburst::slices(*c.root));
        EXPECT_EQ(got, c.expected);
    }
}

class SunburstPaintTest : public UiTest {};

TEST_F(SunburstPaintTest, theRingsSweepClockwiseFromTwelveAndTheHoveredSliceIsOutlined)
{
    const DiskNodePtr a = folder(QStringLiteral("a"), 75);
    const DiskNodePtr b = folder(QStringLiteral("b"), 25);
    const DiskNodePtr root = folder(QStringLiteral("r"), 100, {a, b});
    const QList<Sunburst::Slice> slices = Sunburst::slices(*root);
    const QPointF centre(220, 220);
    const double mid = 0.27 * 440;
    const QColor ground = Theme::color(Adaptive::Ground);
    const auto render = [&](double grow) {
        QImage image(440, 440, QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        QPainter painter(&image);
        Sunburst::paint(painter, QRectF(0, 0, 440, 440), slices, {}, grow);
        return image;
    };
    const QImage full = render(1.0);
    EXPECT_TRUE(near(full.pixelColor(polar(centre, 0.25, mid).toPoint()), Sunburst::palette()[0]));  // 3 o'clock
    EXPECT_TRUE(near(full.pixelColor(polar(centre, 0.875, mid).toPoint()), Sunburst::palette()[1])); // 10:30
    const QImage half = render(0.5);
    EXPECT_TRUE(near(half.pixelColor(polar(centre, 0.75, mid).toPoint()), ground)); // 9 o'clock
    EXPECT_TRUE(near(half.pixelColor(polar(centre, 0.25, mid).toPoint()), Sunburst::palette()[0]));

    SunburstChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.setRoot(root);
    chart.show();
    QMouseEvent move(QEvent::MouseMove, polar(centre, 0.25, mid), chart.mapToGlobal(polar(centre, 0.25, mid)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    ASSERT_EQ(chart.hovered(), a);
    const QImage hovered = grab(chart);
    // The inner ring's outer edge at 3 o'clock lies under the 3-pixel outline.
    EXPECT_TRUE(near(hovered.pixelColor(QPoint(int(220 + 0.34 * 440 - 0.5), 220)), Qt::white));
}

// The chart at rest shows its cached picture; a frame of the sweep draws the
// rings afresh. At full growth the two must agree, and the seams between
// slices and the dimmed outer ring must read as drawn over the ground.
TEST_F(SunburstPaintTest, theRestingChartMatchesAFullSweepFrameWithSeamsOfGround)
{
    const DiskNodePtr a = folder(QStringLiteral("a"), 75, {folder(QStringLiteral("a1"), 60), file(QStringLiteral("a2"), 15)});
    const DiskNodePtr root = folder(QStringLiteral("r"), 100, {a, folder(QStringLiteral("b"), 25)});
    const QColor ground = Theme::color(Adaptive::Ground);
    const QPointF centre(220, 220);
    const auto over = [&ground](const QColor& top, double opacity) {
        const auto mix = [opacity](int t, int u) { return int(std::lround(opacity * t + (1 - opacity) * u)); };
        return QColor(mix(top.red(), ground.red()), mix(top.green(), ground.green()), mix(top.blue(), ground.blue()));
    };
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        SunburstChart chart;
        chart.setAttribute(Qt::WA_DontShowOnScreen);
        chart.setRoot(root);
        chart.show();
        ASSERT_EQ(chart.grow(), 1.0);
        const QImage rest = grab(chart, ratio);
        QImage sweep(rest.size(), QImage::Format_ARGB32_Premultiplied);
        sweep.setDevicePixelRatio(ratio);
        sweep.fill(ground);
        {
            QPainter painter(&sweep);
            Sunburst::paintRings(painter, QRectF(0, 0, 440, 440), chart.slices(), 1.0);
        }
        // Everywhere beyond the disc and its shadow.
        int differing = 0;
        const double beyond = (Sunburst::kDiscShare / 2 * 440 + 12) * ratio;
        for (int y = 0; y < rest.height(); ++y) {
            for (int x = 0; x < rest.width(); ++x) {
                if (std::hypot(x + 0.5 - 220 * ratio, y + 0.5 - 220 * ratio) > beyond &&
                    !near(rest.pixelColor(x, y), sweep.pixelColor(x, y), 2))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0);

        // The device pixel under a point.
        const auto at = [&](double f, double r) {
            const QPointF p = polar(centre, f, r) * ratio;
            return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
        };
        const double inner = 0.27 * 440;
        const double outer = 0.4175 * 440;
        EXPECT_TRUE(near(rest.pixelColor(at(0.74, inner)), Sunburst::palette()[0]));
        EXPECT_TRUE(near(rest.pixelColor(at(0.3, outer)), over(Sunburst::palette()[0], 0.6))); // a1
        EXPECT_TRUE(near(rest.pixelColor(at(0.68, outer)), over(Sunburst::palette()[0], 0.3))); // a2, a file
        EXPECT_TRUE(near(rest.pixelColor(at(0.85, outer)), ground));                          // b has no children
        if (ratio == 2.0) {
            // Three device pixels wide: a pixel on a slice's edge lies wholly in it.
            EXPECT_TRUE(near(rest.pixelColor(at(0.75, inner)), ground)); // between a and b
            EXPECT_TRUE(near(rest.pixelColor(at(0.6, outer)), ground));  // between a1 and a2
        }
    }
}

// Every colour a slice is drawn in, as the rings lay it over the ground:
// each palette colour for a folder (inner ring), at 0.6 and 0.3 for its
// folders and files (outer ring), and the grey of files at 0.45 (inner) and
// 0.6 and 0.3 (a file's children). Each slice's edge stands off the ground at
// 3:1 in either scheme: its own colour where that does, else one no stronger
// than it takes.
TEST(SunburstContrastTest, everySlicesEdgeStandsOffTheGroundInBothSchemes)
{
    struct Drawn {
        std::string name;
        QColor color;
    };
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < Sunburst::palette().size(); ++i) {
        for (const double opacity : {1.0, 0.6, 0.3})
            drawn.push_back({"palette " + std::to_string(i) + " at " + std::to_string(opacity),
                             alpha(Sunburst::palette()[i], opacity)});
    }
    for (const double opacity : {0.45, 0.6, 0.3})
        drawn.push_back({"grey at " + std::to_string(opacity), alpha(Brand::systemGray(), opacity)});

    std::vector<std::string> bad;
    for (const bool dark : {false, true}) {
        const QColor ground = Theme::color(Adaptive::Ground, dark);
        for (const Drawn& d : drawn) {
            const QColor fill = Theme::over(d.color, ground);
            const QColor edge = Sunburst::edgeColor(d.color, ground);
            const double ratio = Theme::contrast(edge, ground);
            const bool ownColour = Theme::contrast(fill, ground) >= Sunburst::kEdgeContrast;
            // Its own colour where that stands off; else just past the minimum.
            const bool right = ratio >= Sunburst::kEdgeContrast &&
                               (ownColour ? edge.rgb() == fill.rgb() : ratio < Sunburst::kEdgeContrast + 0.15);
            if (!right) {
                char line[160];
                std::snprintf(line, sizeof line, "%s (%s): edge %s at %.2f:1, fill at %.2f:1", d.name.c_str(),
                              dark ? "dark" : "light", edge.name().toUtf8().constData(), ratio,
                              Theme::contrast(fill, ground));
                bad.emplace_back(line);
            }
        }
    }
    std::string lines;
    for (const std::string& line : bad)
        lines += "\n  " + line;
    EXPECT_TRUE(bad.empty()) << "edges that do not stand off the ground as they should:" << lines;
}

// On the chart as painted, in the scheme of the moment: just inside each of a
// slice's four sides (the outer and inner rim, the seams before and after
// it) lies a pixel at 3:1 against the ground, while its middle keeps the
// slice's colour.
TEST_F(SunburstPaintTest, everySideOfEverySliceStandsOffTheGroundInBothSchemes)
{
    // A cyan folder (weakest in light) and a blue one (weakest in dark), a
    // file, each with a folder and a file inside.
    const auto inside = [](const QString& name) {
        return QList<DiskNodePtr>{folder(name + QStringLiteral("1"), 30), file(name + QStringLiteral("2"), 20)};
    };
    const DiskNodePtr root =
        folder(QStringLiteral("r"), 150,
               {folder(QStringLiteral("a"), 50, inside(QStringLiteral("a"))),
                folder(QStringLiteral("b"), 50, inside(QStringLiteral("b"))), file(QStringLiteral("f"), 50)});
    // The second child takes the palette's second colour, cyan.
    SunburstChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.setRoot(root);
    chart.show();
    const QList<Sunburst::Ring> rings = Sunburst::rings(440);
    const QPointF centre(220, 220);
    const double inset = Sunburst::kSeamWidth / 2 + Sunburst::kEdgeWidth / 2;
    for (const bool dark : {false, true}) {
        setDark(dark);
        const QColor ground = Theme::color(Adaptive::Ground);
        const QImage image = grab(chart, 2);
        // The strongest pixel around a point, against the ground.
        const auto strongest = [&](const QPointF& point) {
            const QPoint at = (point * 2).toPoint();
            double most = 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    most = std::max(most, Theme::contrast(image.pixelColor(at + QPoint(dx, dy)), ground));
            return most;
        };
        for (const Sunburst::Slice& slice : chart.slices()) {
            const Sunburst::Ring& ring = rings[slice.level];
            const double middle = (slice.start + slice.end) / 2;
            const double radius = (ring.inner + ring.outer) / 2;
            const double across = std::asin(inset / radius) / (2 * std::numbers::pi);
            const struct {
                const char* side;
                QPointF point;
            } sides[] = {
                {"outer rim", polar(centre, middle, ring.outer - inset)},
                {"inner rim", polar(centre, middle, ring.inner + inset)},
                {"first seam", polar(centre, slice.start + across, radius)},
                {"last seam", polar(centre, slice.end - across, radius)},
            };
            for (const auto& side : sides) {
                const double ratio = strongest(side.point);
                EXPECT_GE(ratio, Sunburst::kEdgeContrast)
                    << slice.node->name().toStdString() << " " << side.side << (dark ? " dark" : " light");
            }
            EXPECT_TRUE(near(image.pixelColor((polar(centre, middle, radius) * 2).toPoint()),
                             Theme::over(slice.color, ground)))
                << slice.node->name().toStdString() << (dark ? " dark" : " light");
        }
    }
}

TEST_F(SunburstPaintTest, theSweepPlaysOnShowAndForANewRootUnlessMotionIsReduced)
{
    setInstant(false);
    MotionClock::setFakeNow(1000);
    const DiskNodePtr one = folder(QStringLiteral("one"), 10, {folder(QStringLiteral("a"), 10)});
    const DiskNodePtr two = folder(QStringLiteral("two"), 10, {folder(QStringLiteral("b"), 10)});
    {
        SunburstChart chart;
        chart.setAttribute(Qt::WA_DontShowOnScreen);
        chart.setRoot(one);
        EXPECT_EQ(chart.grow(), 0.0);
        chart.show();
        MotionClock::setFakeNow(1200);
        EXPECT_GT(chart.grow(), 0.0);
        EXPECT_LT(chart.grow(), 1.0);
        MotionClock::setFakeNow(3000);
        EXPECT_EQ(chart.grow(), 1.0);
        chart.setRoot(two);
        EXPECT_EQ(chart.grow(), 0.0); // a new root sweeps again
        MotionClock::setFakeNow(3200);
        const double partway = chart.grow();
        EXPECT_GT(partway, 0.0);
        chart.setRoot(two);
        EXPECT_EQ(chart.grow(), partway); // the same root does not restart it
    }
    MotionGate::instance().setReduceMotionOverride(true);
    SunburstChart still;
    still.setAttribute(Qt::WA_DontShowOnScreen);
    still.setRoot(one);
    still.show();
    EXPECT_EQ(still.grow(), 1.0);
    still.setRoot(two);
    EXPECT_EQ(still.grow(), 1.0);
}

namespace {

// A chart with what is hard to draw: 15 folders of 15 folders (the outer
// ring's slices a few pixels wide), a file, a gap where a small grandchild
// left no slice, a slice narrower than the seam at the outer rim and one
// thinner than drawn.
DiskNodePtr crowded()
{
    QList<DiskNodePtr> children;
    for (int i = 0; i < 15; ++i) {
        QList<DiskNodePtr> inner;
        for (int j = 0; j < 15; ++j)
            inner.append(folder(QStringLiteral("g%1-%2").arg(i).arg(j), 1000 + 37 * j));
        if (i == 4)
            inner.insert(3, file(QStringLiteral("small"), 300)); // below the outer ring's least share
        qint64 sum = 0;
        for (const DiskNodePtr& g : inner)
            sum += g->bytes();
        children.append(folder(QStringLiteral("c%1").arg(i), sum, inner));
    }
    children.append(file(QStringLiteral("f"), 9000));
    children.append(folder(QStringLiteral("narrow"), 330)); // under the seam at the rim when swept in
    children.append(folder(QStringLiteral("thin"), 120));   // below the least width drawn
    qint64 total = 0;
    for (const DiskNodePtr& c : children)
        total += c->bytes();
    return folder(QStringLiteral("r"), total, children);
}

struct Difference {
    int most = 0;    // the largest difference of a channel
    int visible = 0; // pixels off by more than a few levels
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference out;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            out.most = std::max(out.most, d);
            if (d > 24)
                ++out.visible;
        }
    }
    return out;
}

} // namespace

// The rings are drawn straight into device pixels; the slice paths are the
// reference. At every instant of the sweep, every ratio and wherever the
// square falls on the pixel grid the two agree but for antialiasing: no
// pixel is off by more than a part of an edge's coverage, and few by more
// than a few levels.
TEST_F(SunburstPaintTest, theRingsDrawnByRowsMatchTheSlicePathsThroughTheSweep)
{
    const QList<Sunburst::Slice> slices = Sunburst::slices(*crowded());
    const QColor ground = Theme::color(Adaptive::Ground);
    struct Case {
        qreal ratio;
        QPointF origin;
    };
    const Case cases[] = {{1.0, {0, 0}}, {2.0, {0, 0}}, {1.5, {0, 0}}, {2.0, {3.25, 7.5}}, {1.0, {0.5, 0.3}}};
    // One scratch for every frame, as the chart keeps one: nothing of an
    // earlier frame may show in a later one.
    RingRaster scratch;
    for (const Case& c : cases) {
        for (const double grow : {0.12, 0.5, 0.77, 1.0}) {
            SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " origin " << c.origin.x() << ","
                                            << c.origin.y() << " grow " << grow);
            const auto render = [&](bool rows) {
                QImage image(QSize(460, 460) * c.ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(c.ratio);
                image.fill(ground);
                QPainter painter(&image);
                const QRectF rect(c.origin, QSizeF(440, 440));
                if (rows)
                    Sunburst::paintRings(painter, rect, slices, grow, &scratch);
                else
                    Sunburst::paintRingPaths(painter, rect, slices, grow);
                return image;
            };
            const QImage rows = render(true);
            const QImage paths = render(false);
            const Difference d = compare(rows, paths);
            // A fifth of the contrast between a slice and the ground: the
            // paths' rasterizer samples a pixel's coverage more coarsely.
            EXPECT_LE(d.most, 48);
            EXPECT_LE(d.visible, rows.width() * rows.height() / 1000);
        }
    }

    // A root without children after them, on the same pixels as the last
    // frame: the rings are gone.
    QImage empty(460, 460, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::red);
    {
        QPainter painter(&empty);
        Sunburst::paintRings(painter, QRectF(cases[4].origin, QSizeF(440, 440)), {}, 1.0, &scratch);
    }
    int left = 0;
    for (int y = 1; y < 440; ++y) {
        for (int x = 1; x < 440; ++x)
            left += empty.pixel(x, y) != ground.rgb() ? 1 : 0;
    }
    EXPECT_EQ(left, 0);

    // A turned painter gets the paths.
    const auto turned = [&](bool rows) {
        QImage image(460, 460, QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        QPainter painter(&image);
        painter.translate(230, 230);
        painter.rotate(90);
        painter.translate(-230, -230);
        if (rows)
            Sunburst::paintRings(painter, QRectF(10, 10, 440, 440), slices, 0.6);
        else
            Sunburst::paintRingPaths(painter, QRectF(10, 10, 440, 440), slices, 0.6);
        return image;
    };
    EXPECT_EQ(turned(true), turned(false));
}

// The rings read as one sentence: the root, its size, its largest entries.
TEST_F(SunburstPaintTest, theRingsAreSummedUpForAScreenReader)
{
    SunburstChart chart;
    chart.setRoot(folder(QStringLiteral("home"), 9'000'000,
                         {file(QStringLiteral("a.iso"), 1'000'000), folder(QStringLiteral("Videos"), 5'000'000),
                          folder(QStringLiteral("src"), 2'000'000), file(QStringLiteral("b"), 1'000)}));
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("home, %1: the largest are Videos (%2), src (%3), a.iso (%4)")
                                          .arg(Text::bytes(9'000'000), Text::bytes(5'000'000), Text::bytes(2'000'000),
                                               Text::bytes(1'000'000)));
    setSpanish(true);
    EXPECT_TRUE(chart.summary().contains(QStringLiteral(": los más grandes son Videos")));
    chart.setRoot(folder(QStringLiteral("empty"), 0));
    setSpanish(false);
    EXPECT_EQ(chart.summary(), QStringLiteral("empty, ") + Text::bytes(0));
}

// A hovered slice keeps an edge that stands off the ground by 3:1 in both
// schemes: on the dark ground its white outline is that edge; on the light
// one, where white reads at about 1.07:1, the outline is framed by the slice's
// own edge colour. Every colour a slice can take, then the drawn chart: just
// outside a hovered outer slice's outer arc lies that edge, not the ground.
TEST_F(SunburstPaintTest, aHoveredSliceKeepsAnEdgeOfThreeToOneOnTheGroundInBothSchemes)
{
    std::vector<QColor> colours;
    for (const QColor& c : Sunburst::palette())
        for (const double opacity : {1.0, 0.6, 0.3})
            colours.push_back(alpha(c, opacity));
    colours.push_back(alpha(Brand::systemGray(), 0.45));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDark(dark);
        const QColor ground = Theme::color(Adaptive::Ground);
        for (const QColor& c : colours)
            EXPECT_GE(Theme::contrast(Sunburst::hoverEdge(c, ground), ground), Sunburst::kEdgeContrast)
                << c.name(QColor::HexArgb).toStdString();

        const DiskNodePtr a1 = folder(QStringLiteral("a1"), 60);
        const DiskNodePtr a = folder(QStringLiteral("a"), 75, {a1, file(QStringLiteral("a2"), 15)});
        const DiskNodePtr root = folder(QStringLiteral("r"), 100, {a, folder(QStringLiteral("b"), 25)});
        SunburstChart chart;
        chart.setAttribute(Qt::WA_DontShowOnScreen);
        chart.setRoot(root);
        chart.show();
        const QPointF centre(220, 220);
        const QList<Sunburst::Ring> rings = Sunburst::rings(440);
        // a1 spans the first 0.6 of a turn of the outer ring.
        const QPointF inside = polar(centre, 0.3, (rings[1].inner + rings[1].outer) / 2);
        QMouseEvent move(QEvent::MouseMove, inside, chart.mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        ASSERT_EQ(chart.hovered(), a1);
        const QImage picture = grab(chart, 2.0);
        // Outside the slice's outer arc, up to 4 points out, something stands
        // off the ground (before the frame, only white lay there).
        double strongest = 1;
        for (double out = 0.25; out <= 4; out += 0.25) {
            const QPoint pixel = (polar(centre, 0.3, rings[1].outer + out) * 2.0).toPoint();
            strongest = std::max(strongest, Theme::contrast(picture.pixelColor(pixel), ground));
        }
        EXPECT_GE(strongest, Sunburst::kEdgeContrast);
    }
}
