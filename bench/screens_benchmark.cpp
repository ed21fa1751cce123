// Frame timings of the speed and security screens, offscreen at 916 × 780.
//   tovalin-bench-screens [--benchmark_filter=...] [--benchmark_repetitions=5
//                         --benchmark_report_aggregates_only=true]
// Budget (the budget_ms column): 16 ms per sample with its repaint, and per
// security repaint; a hidden speed screen samples and paints nothing. With
// repetitions, the _min row is the figure to hold against the budget.
#include "widget_benchmark_main.h"

#include "model/app_environment.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "fake_machine.h"
#include "fixture_world.h"
#include "screens/security/security_view.h"
#include "screens/speed/speed_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// The view and the image it renders into share this size, so each render covers the whole screen.
const QSize kScreen(916, 780);
constexpr double kFrameBudgetMs = 16.0;

// The fastest repetition beside mean and median: the one least disturbed by
// a busy machine.
double fastest(const std::vector<double>& runs)
{
    // Returns 0.0 for an empty run list instead of dereferencing the end iterator.
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}

// Counts the paint events of a widget and everything in it.
class PaintCounter : public QObject {
public:
    // Filters only the widgets that exist at construction; children created later are not counted.
    explicit PaintCounter(QWidget& root)
    {
        root.installEventFilter(this);
        for (QWidget* child : root.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets each paint go ahead; the counter only watches.
        return false;
    }
};

// Single shots on a clock moved by hand.
struct ManualTimers {
    struct Entry {
        std::chrono::milliseconds due;
        std::function<void()> work;
    };
    // Due times are absolute on this clock, which starts at zero.
    std::chrono::milliseconds now{0};
    std::vector<Entry> entries;

    SpeedView::After scheduler()
    {
        // Captures this, so the ManualTimers must outlive any view scheduling through it; the
        // QObject context is ignored.
        return [this](std::chrono::milliseconds delay, QObject*, std::function<void()> work) {
            entries.push_back({now + delay, std::move(work)});
        };
    }
    // Runs entries in due order until the next one falls after now + by. Example: at 0 with shots
    // due at 2 s and 12 s, advance(10 s) runs the 2 s one; a shot it schedules 3 s ahead (due 5 s)
    // also runs; the clock then stops at 10 s.
    void advance(std::chrono::milliseconds by)
    {
        const auto end = now + by;
        while (true) {
            auto next = std::min_element(entries.begin(), entries.end(),
                                         [](const Entry& a, const Entry& b) { return a.due < b.due; });
            if (next == entries.end() || next->due > end)
                break;
            // The clock moves to the due time before the work runs, so any delay it schedules
            // counts from there.
            now = next->due;
            // Moved out and erased before the call, because the work may push_back and invalidate
            // `next`.
            const std::function<void()> work = std::move(next->work);
            entries.erase(next);
            work();
        }
        now = end;
    }
};

// FakeMachine::manyApps is called for 40 apps of 7 processes each.
QList<FakeMachine::App> fortyUnits()
{
    // 300 processes: 20 apps of 8 and 20 of 7.
    QList<FakeMachine::App> apps = FakeMachine::manyApps(40, 7);
    // Raising the first 20 to 8 gives 20 × 8 + 20 × 7 = 300 processes.
    for (int i = 0; i < 20; ++i)
        apps[i].processes = 8;
    return apps;
}

// One speed frame: a sample with its relayout, the screen's repaint, or both
// (the budgeted figure; the halves say where the time goes).
void speedFrame(benchmark::State& state, bool sample, bool paint)
{
    FixtureWorld world;
    FakeMachine machine;
    machine.setApps(fortyUnits(), 50);
    quint64 clock = 1'000'000'000ULL;
    ManualTimers timers;
    SpeedView view(world.model(),
                   SpeedView::Sources{machine.roots(), machine.sampler([&clock] { return clock; }), timers.scheduler()});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(kScreen);
    view.show();
    // Lets the first layout and paint finish before any iteration is timed.
    QCoreApplication::processEvents();
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (sample) {
            clock += 2'000'000'000ULL;
            view.refresh();
            // Flushes the relayout the refresh posted, so it falls inside the timed sample.
            QCoreApplication::processEvents();
        }
        if (paint)
            view.render(&image);
    }
    state.counters["samples"] = view.samples();
    if (sample && paint)
        state.counters["budget_ms"] = kFrameBudgetMs;
}

void speedRefreshAndRepaint(benchmark::State& state) { speedFrame(state, true, true); }
void speedRefreshOnly(benchmark::State& state) { speedFrame(state, true, false); }
void speedRepaintOnly(benchmark::State& state) { speedFrame(state, false, true); }
BENCHMARK(speedRefreshAndRepaint)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(speedRefreshOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(speedRepaintOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void speedHiddenTenSeconds(benchmark::State& state)
{
    FixtureWorld world;
    FakeMachine machine;
    machine.setApps(fortyUnits(), 50);
    ManualTimers timers;
    SpeedView view(world.model(), SpeedView::Sources{machine.roots(), machine.sampler({}), timers.scheduler()});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(kScreen);
    view.show();
    // Waits at most 50 rounds of up to 20 ms for the launch scan, so a scan still running is not
    // counted once hidden.
    for (int i = 0; i < 50 && !world.model().launchScanned(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    view.hide();
    QCoreApplication::processEvents();
    // Installed after hiding, so only paints after the hide are counted.
    PaintCounter counter(view);
    const int before = view.samples();
    for (auto _ : state) {
        timers.advance(std::chrono::seconds(10));
        QCoreApplication::processEvents();
    }
    state.counters["samples"] = view.samples() - before;
    state.counters["paints"] = counter.paints;
    // Any sample or paint while hidden marks the run as failed.
    if (view.samples() != before || counter.paints != 0)
        state.SkipWithError("a hidden speed screen sampled or painted");
}
BENCHMARK(speedHiddenTenSeconds)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void securityRepaint200(benchmark::State& state)
{
    FixtureWorld world;
    SecurityReport report = world.securityReport();
    report.launchItems.clear();
    for (int i = 0; i < 200; ++i) {
        LaunchItem item;
        item.plist = QStringLiteral("/etc/xdg/autostart/item-%1.desktop").arg(i);
        item.label = QStringLiteral("Item number %1 that starts on its own").arg(i);
        // Every index divisible by 3 is a user item: 67 user and 133 all-users of the 200.
        item.scope = i % 3 ? LaunchItem::Scope::allUsers : LaunchItem::Scope::user;
        item.program = QStringLiteral("/usr/bin/item-%1").arg(i);
        item.signer = Signer::of(Signer::Kind::unverifiable);
        item.runsAtLoad = true;
        report.launchItems.append(item);
    }
    AppModel::Environment env;
    // The no-op deleter shares the world's Defaults without owning it; the world is declared
    // first, so it outlives the model.
    env.defaults = std::shared_ptr<Defaults>(&world.defaults(), [](Defaults*) {});
    // Every check returns a copy of the prepared report, with the stop token unused.
    env.checkSecurity = [report](const std::stop_token&) { return report; };
    AppModel model(env);
    const QFuture<void> check = model.scanSecurity();
    // Events are processed while waiting, so the finished scan reaches the model before the screen
    // is built.
    while (!check.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(kScreen);
    // The window owns the overlay host, which is created before the view.
    new OverlayHost(&window);
    auto* view = new SecurityView(model, &window);
    view->resize(kScreen);
    window.show();
    QCoreApplication::processEvents();
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    // Renders the whole window, so the overlay host is painted along with the view.
    for (auto _ : state)
        window.render(&image);
    state.counters["budget_ms"] = kFrameBudgetMs;
}
BENCHMARK(securityRepaint200)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv);
}
