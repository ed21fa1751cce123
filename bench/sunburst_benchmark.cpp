// The disk map's chart: a sweep frame, a frame at rest (cached rings plus the
// outline) and the pointer's repaints, at device pixel ratios 1 and 2.
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "screens/lens/ring_raster.h"
#include "screens/lens/sunburst.h"
#include "screens/lens/sunburst_chart.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cmath>
#include <numbers>

namespace {

// `children` folders of `grandchildren` folders each: with 15 × 15, 15 inner
// and 225 outer slices.
DiskNodePtr square(int children, int grandchildren)
{
    QList<DiskNodePtr> level;
    for (int i = 0; i < children; ++i) {
        QList<DiskNodePtr> inner;
        for (int j = 0; j < grandchildren; ++j)
            inner.append(DiskNode::make(QStringLiteral("/b/%1/%2").arg(i).arg(j), std::nullopt, 1000, true));
        level.append(DiskNode::make(QStringLiteral("/b/%1").arg(i), std::nullopt, 1000LL * grandchildren, true, inner));
    }
    return DiskNode::make(QStringLiteral("/b"), std::nullopt, 1000LL * grandchildren * children, true, level);
}

QImage canvas(qreal ratio)
{
    QImage image(QSize(SunburstChart::kSide, SunburstChart::kSide) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::color(Adaptive::Ground));
    return image;
}

// One frame of the sweep: every slice drawn at a new growth.
void sunburstSweepFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    const QList<Sunburst::Slice> slices = Sunburst::slices(*square(15, 15));
    QImage image = canvas(ratio);
    const QRectF rect(0, 0, SunburstChart::kSide, SunburstChart::kSide);
    // Kept from frame to frame, as the chart keeps it.
    RingRaster scratch;
    double grow = 0.05;
    for (auto _ : state) {
        QPainter p(&image);
        Sunburst::paintRings(p, rect, slices, grow, &scratch);
        grow = grow >= 1.0 ? 0.05 : grow + 0.05;
    }
    state.counters["slices"] = double(slices.size());
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(sunburstSweepFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frames as one filled path per slice: what a turned painter gets,
// and how every frame was drawn before the rings went by rows. For
// comparison on the same machine; no budget of its own.
void sunburstSweepFrameAsPaths(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    const QList<Sunburst::Slice> slices = Sunburst::slices(*square(15, 15));
    QImage image = canvas(ratio);
    const QRectF rect(0, 0, SunburstChart::kSide, SunburstChart::kSide);
    double grow = 0.05;
    for (auto _ : state) {
        QPainter p(&image);
        Sunburst::paintRingPaths(p, rect, slices, grow);
        grow = grow >= 1.0 ? 0.05 : grow + 0.05;
    }
}
BENCHMARK(sunburstSweepFrameAsPaths)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A node with 5 000 children: most slices too thin to draw.
void sunburstThousandsOfChildren(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    const QList<Sunburst::Slice> slices = Sunburst::slices(*square(5000, 1));
    QImage image = canvas(ratio);
    const QRectF rect(0, 0, SunburstChart::kSide, SunburstChart::kSide);
    RingRaster scratch;
    for (auto _ : state) {
        QPainter p(&image);
        Sunburst::paintRings(p, rect, slices, 1.0, &scratch);
    }
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(sunburstThousandsOfChildren)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

QPointF polar(double f, double r)
{
    const double a = f * 2 * std::numbers::pi;
    return {SunburstChart::kSide / 2.0 + r * std::sin(a), SunburstChart::kSide / 2.0 - r * std::cos(a)};
}

// The chart at rest with a hovered slice: the cached rings, the outline on
// top and the centre disc (the rest frame as the screen paints it).
void sunburstRestFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    SunburstChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.setRoot(square(15, 15));
    chart.show();
    QMouseEvent move(QEvent::MouseMove, polar(0.3, 0.27 * SunburstChart::kSide), polar(0.3, 0.27 * SunburstChart::kSide),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    QImage image = canvas(ratio);
    chart.render(&image); // fills the cache
    for (auto _ : state)
        chart.render(&image);
    state.counters["budget_ms"] = 0.3;
}
BENCHMARK(sunburstRestFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole chart half-way through its sweep (0.3 s of 0.8), a slice
// hovered: ground, rings, outline and disc, as the screen paints a frame.
void sunburstChartSweepFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    MotionGate::instance().setInstantOverride(false);
    MotionClock::setFakeNow(1'000'000);
    SunburstChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.setRoot(square(15, 15));
    chart.show();
    MotionClock::setFakeNow(1'000'000 + 300);
    QMouseEvent move(QEvent::MouseMove, polar(0.1, 0.27 * SunburstChart::kSide), polar(0.1, 0.27 * SunburstChart::kSide),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    QImage image = canvas(ratio);
    for (auto _ : state)
        chart.render(&image);
    state.counters["grow"] = chart.grow();
    state.counters["budget_ms"] = 2.0;
    MotionClock::setFakeNow(std::nullopt);
    MotionGate::instance().setInstantOverride(true);
}
BENCHMARK(sunburstChartSweepFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 1 000 pointer moves along a spiral across both rings: the chart asks for a
// repaint only when the node under the pointer changes.
void sunburstPointerMoves(benchmark::State& state)
{
    SunburstChart chart;
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.setRoot(square(15, 15));
    chart.show();
    constexpr int kMoves = 1000;
    int repaints = 0;
    int changes = 0;
    for (auto _ : state) {
        const int before = chart.hoverRepaints();
        DiskNodePtr last = chart.hovered();
        for (int i = 0; i < kMoves; ++i) {
            const double f = double(i) / kMoves;
            const QPointF at = polar(f * 3, (0.15 + 0.35 * f) * SunburstChart::kSide);
            QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&chart, &move);
            if (chart.hovered() != last) {
                last = chart.hovered();
                ++changes;
            }
        }
        repaints += chart.hoverRepaints() - before;
    }
    state.counters["repaints_per_move"] = double(repaints) / double(kMoves * state.iterations());
    state.counters["repaints_per_change"] = changes == 0 ? 0.0 : double(repaints) / double(changes);
}
BENCHMARK(sunburstPointerMoves)->Unit(benchmark::kMillisecond);

} // namespace
