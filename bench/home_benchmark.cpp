// Paint timings of the home screen, registered into tovalin-bench-paint, each
// with its budget printed beside it (budget_ms):
//   homeDashboardPaint   the final dashboard in a 1180 × 780 screen area (10 ms)
//   homeCountUpFrame     one frame of the count-up: the ticker's rect (2 ms);
//                        painted_outside_px: what one real frame repaints
//                        outside the ticker (at 1.1 s the robot's pulse ring
//                        still spreads: outside_robot_px is what is left
//                        besides it, 0 when nothing else repaints)
//   homeRefresh          a model change over 100 000 findings and 20 000
//                        duplicate sets: sums, checklist, hero (15 ms)
//   robotSceneFrame      the busy scene on a new ambient moment (4 ms at ratio 2)
#include "design/components/robot_scene.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "fixture_world.h"
#include "screens/home/one_tap_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>

#include <initializer_list>
#include <memory>

namespace {

QImage ground(QSize logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::color(Adaptive::Ground));
    return image;
}

void spinUntil(const std::function<bool()>& done, qint64 limitMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Paints what is pending now (a widget's update waits for its window's
// update request), without letting the driver's timer run another frame.
void flushPaints(QWidget& window)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// Collects what a shown window repaints, in its own coordinates.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* window) : m_window(window) {}

    // Device-independent pixels painted outside every one of `widgets`.
    [[nodiscard]] qint64 outside(std::initializer_list<QWidget*> widgets) const
    {
        QRegion rest = m_painted;
        for (QWidget* w : widgets)
            rest -= QRect(w->mapTo(m_window, QPoint()), w->size());
        qint64 area = 0;
        for (const QRect& r : rest)
            area += qint64(r.width()) * r.height();
        return area;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window)
            m_painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint()));
        return false;
    }

private:
    QWidget* m_window;
    QRegion m_painted;
};

// The home screen of a world already scanned: its final dashboard, shown in
// a 1180 × 780 screen area.
std::unique_ptr<OneTapView> dashboardOf(FixtureWorld& world)
{
    world.scanAll();
    auto view = std::make_unique<OneTapView>(world.model());
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(1180, 780);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void homeDashboardPaint(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    FixtureWorld world;
    std::unique_ptr<OneTapView> shown = dashboardOf(world);
    OneTapView& view = *shown;
    QImage image = ground(view.size(), ratio);
    view.render(&image); // the caches of a screen already on show
    for (auto _ : state)
        view.render(&image);
    state.counters["budget_ms"] = 10;
}
BENCHMARK(homeDashboardPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void homeCountUpFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    FixtureWorld world;
    // A real window on the offscreen screen, so a frame goes through the repaint of what changed.
    OneTapView view(world.model());
    view.resize(1180, 780);
    view.show();
    MotionGate::instance().setInstantOverride(false);
    MotionClock::setFakeNow(1'000'000);
    view.scanAll();
    spinUntil([&] { return !view.busy(); });
    // The count-up runs from 0.47 s to 1.37 s; by 1.1 s the column's fade
    // and the sheen are over (the robot's pulse ring still spreads).
    qint64 now = 1'000'000;
    for (; now <= 1'000'000 + 1100; now += AnimationDriver::kFrameMs) {
        MotionClock::setFakeNow(now);
        AnimationDriver::instance().tick();
    }
    flushPaints(view);
    BytesTicker* ticker = view.ticker();
    PaintSpy spy(&view);
    qApp->installEventFilter(&spy);
    MotionClock::setFakeNow(now += AnimationDriver::kFrameMs);
    AnimationDriver::instance().tick();
    flushPaints(view);
    qApp->removeEventFilter(&spy);

    const QRect rect(ticker->mapTo(&view, QPoint()), ticker->size());
    QImage image = ground(view.size(), ratio);
    for (auto _ : state) {
        // A new value of the count each frame, from 0 to the found total again and again.
        state.PauseTiming();
        ticker->setValue(double((now += 37'000'000) % 900'000'000), Anim::Instant);
        state.ResumeTiming();
        view.render(&image, rect.topLeft(), QRegion(rect));
    }
    state.counters["painted_outside_px"] = double(spy.outside({ticker}));
    state.counters["outside_robot_px"] = double(spy.outside({ticker, view.scene()}));
    state.counters["budget_ms"] = 2;
    MotionClock::setFakeNow(std::nullopt);
    MotionGate::instance().setInstantOverride(true);
}
BENCHMARK(homeCountUpFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void homeRefresh(benchmark::State& state)
{
    FixtureWorld world;
    world.padResults(100'000, 20'000);
    const std::unique_ptr<OneTapView> view = dashboardOf(world);
    for (auto _ : state)
        emit world.model().changed();
    state.counters["findings"] = double(world.model().findings().size());
    state.counters["duplicate_sets"] = double(world.model().duplicates().size());
    state.counters["budget_ms"] = 15;
}
BENCHMARK(homeRefresh)->Unit(benchmark::kMillisecond);

void robotSceneFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    MotionGate::instance().setAmbientOverride(true);
    double seconds = 1000;
    AmbientClock::instance().setTimeSource([&seconds] { return seconds; });
    {
        RobotScene scene(EyeMood::Scanning, true, 0);
        scene.setAttribute(Qt::WA_DontShowOnScreen);
        scene.resize(RobotScene::kSize);
        scene.show();
        QImage image = ground(scene.size(), ratio);
        for (auto _ : state) {
            seconds += AmbientClock::kFrameMs / 1000.0;
            emit AmbientClock::instance().tick(seconds);
            scene.render(&image);
        }
        state.counters["frames"] = double(scene.frames());
    }
    state.counters["budget_ms"] = 4;
    AmbientClock::instance().setTimeSource({});
    MotionGate::instance().setAmbientOverride(false);
}
BENCHMARK(robotSceneFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
