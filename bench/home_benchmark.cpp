// Paint timings of the home screen, registered into tovalin-bench-paint, each
// with its budget printed beside it (budget_ms):
//   homeDashboardPaint   the final dashboard in a 1180 × 780 screen area (10 ms)
//   homeCountUpFrame     one frame of the count-up: the ticker's rect (2 ms);
//                        painted_outside_px: what the real frames from 0.8
//                        to 1.15 s repaint outside the ticker (the robot's
//                        pulse ring still spreads: outside_robot_px is what
//                        is left besides it; the run fails, naming the
//                        widgets, when it is not 0)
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

#include "region_area.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <tuple>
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

// Handles what is posted until nothing more is (a layout that shows a
// scroll bar posts another), without running the driver's frame timer.
void settle(QWidget& window)
{
    for (int i = 0; i < 10; ++i)
        flushPaints(window);
}

// Collects what a shown window repaints, in its own coordinates, and which
// widget painted what.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* window) : m_window(window) {}

    // Device-independent pixels painted outside every one of `widgets`.
    [[nodiscard]] qint64 outside(std::initializer_list<QWidget*> widgets) const
    {
        return regionArea(m_painted - coverOf(widgets));
    }

    // "Class name (object name): pixels" of each widget that painted
    // outside every one of `widgets`, one a line.
    [[nodiscard]] QString culprits(std::initializer_list<QWidget*> widgets) const
    {
        const QRegion allowed = coverOf(widgets);
        QString lines;
        for (const auto& [widget, region] : m_byWidget) {
            const qint64 area = regionArea(region - allowed);
            if (area == 0)
                continue;
            lines += QStringLiteral("  %1 (%2): %3 px\n")
                         .arg(QLatin1StringView(widget.className), widget.name)
                         .arg(area);
        }
        return lines;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            const QRegion region =
                static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint()));
            m_painted += region;
            m_byWidget[{widget->metaObject()->className(), widget->objectName()}] += region;
        }
        return false;
    }

private:
    struct Who {
        const char* className;
        QString name;
        bool operator<(const Who& other) const
        {
            return std::tie(className, name) < std::tie(other.className, other.name);
        }
    };

    [[nodiscard]] QRegion coverOf(std::initializer_list<QWidget*> widgets) const
    {
        QRegion cover;
        for (QWidget* w : widgets)
            cover += QRect(w->mapTo(m_window, QPoint()), w->size());
        return cover;
    }


    QWidget* m_window;
    QRegion m_painted;
    std::map<Who, QRegion> m_byWidget;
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
    // The count-up runs from 0.47 s to 1.37 s; the detail line enters at
    // 1.17 s; the scan steps, faded out from 0.25 s, are gone by 0.8 s. Frame
    // by frame as the event loop runs them (what a frame posts, layout and
    // repaints, is handled before the next), the frames from 0.8 to 1.15 s
    // are spied on: the figure and the sheen over it change, and the robot's
    // pulse ring still spreads.
    const auto frame = [&view](qint64 at) {
        MotionClock::setFakeNow(at);
        AnimationDriver::instance().tick();
        flushPaints(view);
    };
    qint64 now = 1'000'000;
    for (; now < 1'000'000 + 800; now += AnimationDriver::kFrameMs)
        frame(now);
    settle(view);
    BytesTicker* ticker = view.ticker();
    PaintSpy spy(&view);
    qApp->installEventFilter(&spy);
    for (; now <= 1'000'000 + 1150; now += AnimationDriver::kFrameMs)
        frame(now);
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
    // Only the ticker (and the robot's spreading ring) may repaint in a count-up frame.
    if (const QString culprits = spy.culprits({ticker, view.scene()}); !culprits.isEmpty()) {
        std::fprintf(stderr, "homeCountUpFrame: repainted outside the ticker:\n%s", qPrintable(culprits));
        state.SkipWithError("a count-up frame repainted outside the ticker");
    }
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
