// The cleanup screen's budgets over 2 000 findings in nine groups, offscreen:
//   building the screen from new findings   under 30 ms
//   one tick (every shown box and the pill)  under 4 ms (no row made, no name read)
//   a full paint at 1180 x 780              under 8 ms
//   tovalin-bench-cleanup [--benchmark_filter=...]
#include "widget_benchmark_main.h"

#include "design/tokens/brand.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cleanup/cleanup_widgets.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <atomic>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize kScreen(1180, 780);
constexpr int kFindings = 2000;

// How many times a finding's name was asked for (it may read a .desktop file).
std::atomic<int> g_nameReads{0};

QList<Finding> twoThousandFindings()
{
    QList<Place> places;
    for (const Place::Group group : Place::Group::allCases()) {
        Place place;
        place.id = group.rawValue();
        place.group = group;
        place.title = group.title();
        place.what = u"What it is."_s;
        place.ifDeleted = u"It comes back."_s;
        place.safety = places.size() % 3 == 2 ? Safety::Review : Safety::Safe;
        place.regrows = places.size() % 2 == 0;
        place.label = [](const QString& path) {
            ++g_nameReads;
            return path.section(u'/', -1);
        };
        places.append(place);
    }
    QList<Finding> found;
    found.reserve(kFindings);
    for (int i = 0; i < kFindings; ++i) {
        const Place& place = places.at(i % places.size());
        found.append({u"/home/ana/.cache/%1/item-%2"_s.arg(place.id).arg(i), place, 9'000'000'000LL - i * 4'000LL,
                      i % 97 == 0});
    }
    return found;
}

struct World {
    QTemporaryDir dir;
    std::shared_ptr<Defaults> defaults;
    std::unique_ptr<AppModel> model;
};
std::unique_ptr<World> world;

AppModel& model()
{
    if (!world) {
        world = std::make_unique<World>();
        world->defaults = std::make_shared<Defaults>(world->dir.filePath(u"defaults.ini"_s));
        Defaults::setStandard(world->defaults);
        AppModel::Environment env;
        env.defaults = world->defaults;
        env.quarantineRoot = world->dir.filePath(u"quarantine"_s);
        const QList<Finding> found = twoThousandFindings();
        env.scanJunk = [found](const QList<Place>&, const JunkScanner::Progress&, const std::stop_token&) {
            return found;
        };
        world->model = std::make_unique<AppModel>(env);
        Q_UNUSED(world->model->scanJunk());
        Q_UNUSED(QTest::qWaitFor([] { return world->model->scannedOnce() && !world->model->scanning(); }, 20000));
    }
    return *world->model;
}

std::unique_ptr<CleanupScreen> shown(AppModel& model)
{
    auto screen = std::make_unique<CleanupScreen>(model);
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(kScreen);
    screen->show();
    QCoreApplication::processEvents();
    return screen;
}

// Building the screen from the model's findings: nine cards of 60 rows (the rows
// in and near the view made), laid out.
void cleanupBuild(benchmark::State& state)
{
    AppModel& model = ::model();
    for (auto _ : state) {
        const auto screen = shown(model);
        state.PauseTiming();
        if (state.iterations() == 0)
            std::printf("cleanup screen: %lld live widgets\n",
                        static_cast<long long>(screen->findChildren<QWidget*>().size()));
        state.ResumeTiming();
    }
    state.SetLabel("budget 30 ms");
}
BENCHMARK(cleanupBuild)->Name("cleanup/build_2000_findings")->Unit(benchmark::kMillisecond);

// One tick of one row: the model publishes, every shown box and the pill follow.
void cleanupTick(benchmark::State& state)
{
    AppModel& model = ::model();
    const auto screen = shown(model);
    const QString path = model.findings().at(1).path;
    const int reads = g_nameReads;
    int made = 0;
    for (GroupCard* card : screen->findChildren<GroupCard*>())
        made += card->madeRows();
    bool on = true;
    for (auto _ : state) {
        model.setTicked({path}, on);
        QCoreApplication::processEvents();
        on = !on;
    }
    int after = 0;
    for (GroupCard* card : screen->findChildren<GroupCard*>())
        after += card->madeRows();
    if (g_nameReads != reads || after != made)
        state.SkipWithError("a tick read a name or made a row");
    state.SetLabel("budget 4 ms");
}
BENCHMARK(cleanupTick)->Name("cleanup/one_tick")->Unit(benchmark::kMillisecond);

// The whole screen painted at 1180 x 780.
void cleanupPaint(benchmark::State& state)
{
    AppModel& model = ::model();
    const auto screen = shown(model);
    QImage image(kScreen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Theme::color(Adaptive::Ground));
        screen->render(&image);
    }
    state.SetLabel("budget 8 ms");
}
BENCHMARK(cleanupPaint)->Name("cleanup/full_paint_1180x780")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv, [] {
        world.reset();
        Defaults::setStandard(nullptr);
    });
}
