// Paint timings of the component kit, offscreen, at device pixel ratios 1 and 2.
//   tovalin-bench-paint [--benchmark_filter=...]
#include "widget_benchmark_main.h"

#include "design/components/adaptive_grid_layout.h"
#include "design/components/card.h"
#include "design/components/keyed_column.h"
#include "design/components/lazy_column.h"
#include "design/components/module_icon.h"
#include "design/components/world_header.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/fonts.h"
#include "design/tokens/world.h"
#include "fixture_world.h"
#include "shell/screen_transition.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <memory>

namespace {

QImage canvas(QSize logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::color(Adaptive::Ground));
    return image;
}

// One frame of a 900 × 230 header backdrop: the gradients (cached per size)
// and the six bubbles at a new moment.
void backdropFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    QImage image = canvas(QSize(900, 230), ratio);
    const World& world = World::of(Module::Cleanup);
    double t = 0;
    for (auto _ : state) {
        QPainter p(&image);
        WorldBackdrop::paint(p, QRectF(0, 0, 900, 230), world, 28, t);
        t += 0.05;
    }
}
BENCHMARK(backdropFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A warm repaint of a dashboard-sized host: 24 cards with their shadows and
// 12 module icons with theirs, 1180 × 780.
void shadowHostRepaint(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    ShadowHost host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(1180, 780);
    auto* grid = new AdaptiveGridLayout(&host);
    grid->setContentsMargins(24, 24, 24, 24);
    for (int i = 0; i < 24; ++i) {
        auto* card = new Card(14);
        card->setMinimumHeight(96);
        if (i < 12)
            card->body()->addWidget(new ModuleIcon(Module::allCases()[std::size_t(i)], 42));
        else
            card->body()->addWidget(new QLabel(QStringLiteral("Card %1").arg(i)));
        grid->addWidget(card);
    }
    host.show();
    grid->activate();
    QImage image = canvas(host.size(), ratio);
    host.render(&image); // warms the shadow and icon caches
    for (auto _ : state)
        host.render(&image);
}
BENCHMARK(shadowHostRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One scroll step of a 100 000-row lazy column, painting what is in view.
void lazyColumnScroll(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    LazyColumn column(36, [](QPainter& p, const QRectF& rect, int row, bool) {
        p.setPen(Theme::color(Adaptive::Ink));
        p.drawText(rect.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(row));
        p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), Theme::color(Adaptive::Hairline));
    });
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.setCount(100000);
    column.resize(900, 700);
    column.show();
    QImage image = canvas(column.size(), ratio);
    int value = 0;
    for (auto _ : state) {
        value = (value + 36) % (36 * 99000);
        column.verticalScrollBar()->setValue(value);
        column.viewport()->render(&image);
    }
}
BENCHMARK(lazyColumnScroll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A keyed column of 1 000 rows refreshed with one key replaced: one new row is
// made, every other is kept.
void keyedColumnRefresh(benchmark::State& state)
{
    KeyedColumn<int> column([](const int& key, QWidget* parent) {
        auto* label = new QLabel(QString::number(key), parent);
        label->setFixedHeight(24);
        return label;
    });
    column.setAttribute(Qt::WA_DontShowOnScreen);
    QList<int> keys;
    for (int i = 0; i < 1000; ++i)
        keys.append(i);
    column.setKeys(keys);
    column.resize(600, 24 * 1000);
    column.show();
    column.layout()->activate();
    const int before = column.made();
    int next = 1000;
    for (auto _ : state) {
        keys[500] = next++;
        column.setKeys(keys);
        column.layout()->activate();
    }
    state.counters["made_per_refresh"] =
        benchmark::Counter(double(column.made() - before) / double(state.iterations()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(keyedColumnRefresh)->Unit(benchmark::kMillisecond);

// A screen's grabbed picture at 1180 × 780: its world's backdrop and a card.
QPixmap screenShot(Module module, qreal ratio)
{
    QPixmap pixmap(QSize(1180, 780) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Theme::color(Adaptive::Ground));
    QPainter p(&pixmap);
    WorldBackdrop::paint(p, QRectF(0, 0, 1180, 230), World::of(module), 28, 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Theme::color(Adaptive::Card));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(24, 260, 1132, 480), 18, 18);
    return pixmap;
}

// One frame of the world change between two screens, 1180 × 780, at a new
// point of the curve each time.
void transitionFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    const QPixmap leaving = screenShot(Module::Cleanup, ratio);
    const QPixmap arriving = screenShot(Module::Clutter, ratio);
    const Transition transition = Transition::world(1.0, false);
    const auto [from, to] = ScreenTransition::faces(leaving, arriving, transition);
    QImage image = canvas(QSize(1180, 780), ratio);
    double progress = 0.05;
    for (auto _ : state) {
        image.fill(Theme::color(Adaptive::Ground));
        QPainter p(&image);
        ScreenTransition::paintFrame(p, QRectF(0, 0, 1180, 780), from, to, transition, progress);
        progress = progress >= 0.95 ? 0.05 : progress + 0.1;
    }
    state.counters["budget_ms"] = 4;
}
BENCHMARK(transitionFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The change's start: both grabbed screens made ready for its frames (once
// per change, before the first frame), over the pictures of the change before.
void transitionStart(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    const QPixmap leaving = screenShot(Module::Cleanup, ratio);
    const QPixmap arriving = screenShot(Module::Clutter, ratio);
    const Transition transition = Transition::world(1.0, false);
    auto faces = ScreenTransition::faces(leaving, arriving, transition);
    for (auto _ : state) {
        faces = ScreenTransition::faces(leaving, arriving, transition, std::move(faces));
        benchmark::DoNotOptimize(faces);
    }
}
BENCHMARK(transitionStart)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Made on first use, so a run that skips the sidebar scans nothing; gone
// before the application, as it holds a model.
std::unique_ptr<FixtureWorld> fixture;

// A full repaint of the sidebar at 780 high over the fixture machine after
// every scan, every module row wearing its badge.
void sidebarRepaint(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    if (!fixture) {
        fixture = std::make_unique<FixtureWorld>();
        fixture->scanAll();
    }
    Sidebar sidebar(fixture->model());
    sidebar.setAttribute(Qt::WA_DontShowOnScreen);
    sidebar.resize(Sidebar::kWidth, 780);
    for (const Module module : Module::worlds()) {
        if (!sidebar.row(module)->badge())
            sidebar.row(module)->setBadge(QStringLiteral("12"));
    }
    QImage image = canvas(sidebar.size(), ratio);
    for (auto _ : state)
        sidebar.render(&image);
    state.counters["budget_ms"] = 2.0;
}
BENCHMARK(sidebarRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

// The media screen's benchmarks (media_screen_benchmark.cpp) let their model go.
void releaseMediaBenchmarks();

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv, [] {
        fixture.reset();
        releaseMediaBenchmarks();
    });
}
