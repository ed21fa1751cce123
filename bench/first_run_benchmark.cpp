// Paint timings of the first run, registered into tovalin-bench-paint:
// a frame in the middle of an onboarding step, and a frame of the tour, each
// with its budget printed beside it (budget_ms).
#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "fixture_world.h"
#include "model/tour_progress.h"
#include "shell/onboarding_view.h"
#include "shell/tour_overlay.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>

namespace {

QImage frame(QSize logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::color(Adaptive::Ground));
    return image;
}

// Scene 1 to 2 at 1180 × 780, a third of the way: two backdrops cross-fading,
// the text blocks sliding as grabbed pictures, the tiles leaving.
void onboardingStepFrame(benchmark::State& state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    FixtureWorld world;
    OnboardingView view(world.model());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1180, 780);
    view.show();
    view.stepForward();
    MotionGate::instance().setInstantOverride(false);
    MotionClock::setFakeNow(1'000'000);
    view.stepForward();
    MotionClock::setFakeNow(1'000'000 + 150);
    QImage image = frame(view.size(), ratio);
    for (auto _ : state)
        view.render(&image);
    state.counters["budget_ms"] = 8;
    MotionClock::setFakeNow(std::nullopt);
    MotionGate::instance().setInstantOverride(true);
}
BENCHMARK(onboardingStepFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The tour over 1180 × 780 on the two-row step: scrim (its path kept), ring, card.
void tourOverlayFrame(benchmark::State& state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    TourOverlay tour({[](Module module) { return QRectF(12, 140 + 43 * module.position(), 240, 40); }, {}, {}, {}});
    tour.setAttribute(Qt::WA_DontShowOnScreen);
    tour.resize(1180, 780);
    tour.show();
    tour.setIndex(2);
    QImage image = frame(tour.size(), ratio);
    for (auto _ : state)
        tour.render(&image);
    state.counters["budget_ms"] = 2;
}
BENCHMARK(tourOverlayFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
