// The idle app's ambient frames, registered into tovalin-bench-paint: the
// whole window (1180 × 780, ratio 1) shown on the offscreen screen with the
// welcome, the home screen before a scan or the home dashboard; each
// iteration moves the ambient clock on by one frame (34 ms) and paints what
// that frame asks to repaint, as the window would. Per frame:
//   repainted_px  the window's area repainted (what goes to the display)
//   painted_px    every widget's painted area summed (overdraw included)
//   paint_share   the share of frames that paint anything at all
//   budget_ms     1: the idle app may use 3 % of a core with ambient loops,
//                 which at 30 frames a second is 1 ms a frame for everything
//                 (painting, the transfer to the display, the kernel's part)
// TOVALIN_AMBIENT_DETAIL=1 prints, once per case, the painted area per
// widget class over 30 frames. For a count that does not depend on the
// machine's load: valgrind --tool=callgrind --toggle-collect='*nextFrame*'.
#include "app/screens.h"
#include "design/motion/ambience.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "fixture_world.h"
#include "shell/main_window.h"

#include "region_area.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

enum Case { Welcome, HomeBefore, HomeDashboard };

// What a shown window repaints: its area once, and every widget's area.
class RepaintCount : public QObject {
public:
    explicit RepaintCount(QWidget* window) : m_window(window) {}

    void reset()
    {
        m_frame = {};
        m_repainted = 0;
        m_painting = 0;
        m_painted = 0;
        m_byClass.clear();
    }
    // Closes a frame: its repainted area joins the total.
    void endFrame()
    {
        m_repainted += regionArea(m_frame);
        m_painting += m_frame.isEmpty() ? 0 : 1;
        m_frame = {};
    }
    [[nodiscard]] qint64 paintingFrames() const { return m_painting; }
    [[nodiscard]] qint64 repainted() const { return m_repainted; }
    [[nodiscard]] qint64 painted() const { return m_painted; }
    [[nodiscard]] const QMap<QString, qint64>& byClass() const { return m_byClass; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || widget->window() != m_window)
            return false;
        const QRegion region = static_cast<QPaintEvent*>(event)->region();
        const qint64 area = regionArea(region);
        m_frame += region.translated(widget->mapTo(m_window, QPoint()));
        m_painted += area;
        m_byClass[QString::fromLatin1(widget->metaObject()->className())] += area;
        return false;
    }

private:
    QWidget* m_window;
    QRegion m_frame;
    qint64 m_repainted = 0;
    qint64 m_painting = 0;
    qint64 m_painted = 0;
    QMap<QString, qint64> m_byClass;
};

// One frame: the clock moves on, and what it asked repainted is painted.
// Its own function, so that callgrind can count it alone
// (--toggle-collect='*nextFrame*').
[[gnu::noinline]] void nextFrame(double& seconds, RepaintCount& count)
{
    seconds += AmbientClock::kFrameMs / 1000.0;
    emit AmbientClock::instance().tick(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    count.endFrame();
}

void ambientFrames(benchmark::State& state)
{
    const auto which = static_cast<Case>(state.range(0));
    FixtureWorld world;
    if (which == HomeDashboard)
        world.scanAll();
    world.model().setModule(Module::OneTap);
    if (which == Welcome)
        world.model().showWelcome();

    double seconds = 1000;
    AmbientClock::instance().setTimeSource([&seconds] { return seconds; });
    Ambience::instance().setLiveOverride(true);
    MotionGate::instance().setAmbientOverride(true);
    {
        MainWindow window(world.model(), makeScreenFactory(world.model()));
        window.resize(MainWindow::kDefaultSize);
        window.show();
        // Settles the start: layouts, the first paint, anything posted.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Only the frames below paint: posted update requests go at once,
        // and no timer gets a turn to tick the clock on its own.
        RepaintCount count(&window);
        const auto frame = [&] { nextFrame(seconds, count); };
        frame();
        qApp->installEventFilter(&count);
        static QList<Case> detailed;
        if (qEnvironmentVariableIsSet("TOVALIN_AMBIENT_DETAIL") && !detailed.contains(which)) {
            detailed.append(which);
            for (int i = 0; i < 30; ++i)
                frame();
            std::fprintf(stderr, "ambient frames, case %d: painted area over 30 frames by class\n", int(which));
            for (auto it = count.byClass().cbegin(); it != count.byClass().cend(); ++it)
                std::fprintf(stderr, "  %-28s %10lld px\n", qPrintable(it.key()), static_cast<long long>(it.value()));
            count.reset();
        }
        qint64 frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        qApp->removeEventFilter(&count);
        state.counters["repainted_px"] = double(count.repainted()) / double(std::max<qint64>(frames, 1));
        state.counters["painted_px"] = double(count.painted()) / double(std::max<qint64>(frames, 1));
        state.counters["paint_share"] = double(count.paintingFrames()) / double(std::max<qint64>(frames, 1));
    }
    state.counters["budget_ms"] = 1;
    MotionGate::instance().setAmbientOverride(false);
    Ambience::instance().setLiveOverride(std::nullopt);
    AmbientClock::instance().setTimeSource({});
}
BENCHMARK(ambientFrames)
    ->ArgName("welcome0_home1_dashboard2")
    ->Arg(Welcome)
    ->Arg(HomeBefore)
    ->Arg(HomeDashboard)
    ->Unit(benchmark::kMillisecond);

} // namespace
