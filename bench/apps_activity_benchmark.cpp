// Timings of the activity and apps screens, offscreen, each with its budget
// printed beside it (budget_ms).
//   tovalin-bench-apps [--benchmark_filter=...]
#include "widget_benchmark_main.h"

#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/quarantine/activity_log.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/activity/activity_view.h"
#include "screens/activity/card_export.h"
#include "screens/activity/share_card.h"
#include "design/components/search_field.h"
#include "screens/apps/apps_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace {

// A fixed moment that the activity log's dates and the model's clock both use, so every run sees
// the same history.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);

// The log writes through the same Defaults object the model is then given, so the records must be
// made before the model is built.
struct ActivityScene {
    ActivityScene()
    {
        auto defaults = std::make_shared<Defaults>(dir.filePath(QStringLiteral("bench.ini")));
        ActivityLog log(*defaults);
        // Twenty entries, on days 0, 3, …, 57 back from kNow: for example, day 0 records 40 000
        // 000 bytes and day 57 records 40 000 000 × 58 = 2 320 000 000.
        for (int day = 0; day < 60; day += 3)
            log.record(40'000'000LL * (day + 1), kNow.addDays(-day));
        AppModel::Environment env;
        env.defaults = defaults;
        env.quarantineRoot = dir.filePath(QStringLiteral("Cuarentena"));
        env.clock = [] { return kNow; };
        model = std::make_unique<AppModel>(env);
    }
    // Declared before model, so the model is destroyed while its preferences file and quarantine
    // folder still exist.
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;
};

// A warm repaint of the whole activity screen at 1180 × 780: the chart and
// the preview come from their caches.
void activityPaint(benchmark::State& state)
{
    // Arg 1 or 2: the image holds ratio × 1180 by ratio × 780 device pixels but keeps a logical
    // size of 1180 × 780.
    const qreal ratio = qreal(state.range(0));
    ActivityScene scene;
    ActivityView view(*scene.model);
    view.resize(1180, 780);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    // Lets the shown view lay itself out before anything is rendered.
    QCoreApplication::processEvents();
    QImage image(QSize(1180, 780) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The first render fills the chart and preview caches, so the loop times only warm repaints.
    view.render(&image);
    for (auto _ : state) {
        // Each frame starts again from the ground colour, as a window's repaint would.
        image.fill(Theme::color(Adaptive::Ground));
        view.render(&image);
    }
    // Reported beside the timing only; nothing fails when it is exceeded.
    state.counters["budget_ms"] = 8;
}
BENCHMARK(activityPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The 1080 × 1920 card, as copy and save render it.
void cardRender(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ShareCard::render(1'500'000'000));
    state.counters["budget_ms"] = 60;
}
BENCHMARK(cardRender)->Unit(benchmark::kMillisecond);

// What a save keeps the main thread busy with: from the press to the
// chooser's answer handed on (the encoding and writing run elsewhere).
void saveBlocking(benchmark::State& state)
{
    ActivityScene scene;
    QTemporaryDir out;
    int n = 0;
    // The chooser answers at once with a new numbered path, so no dialog waits and each save
    // writes its own file.
    ActivityView view(*scene.model, [&](const CardExport::SaveRequest&, CardExport::SaveChosen chosen) {
        chosen(out.filePath(QStringLiteral("card %1.png").arg(++n)));
    });
    for (auto _ : state) {
        view.saveCard();
        // The wait for the background save is left untimed, and it keeps the next saveCard from
        // starting while one is still in flight.
        state.PauseTiming();
        while (view.saving())
            QThread::msleep(1), QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 100;
}
// A fixed count, because each iteration writes one more PNG into out.
BENCHMARK(saveBlocking)->Unit(benchmark::kMillisecond)->Iterations(10);

// 2 000 apps listed: one keystroke in the search, then the list refreshed.
void appsKeystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    QList<InstalledApp> apps;
    for (int i = 0; i < 2000; ++i) {
        InstalledApp app;
        app.url = QStringLiteral("/usr/share/applications/app%1.desktop").arg(i);
        app.name = QStringLiteral("Application %1").arg(i);
        app.bundleID = QStringLiteral("org.example.app%1").arg(i);
        // Each app's size differs from the others by its index.
        app.bytes = 1'000'000 + i;
        apps.append(app);
    }
    AppModel::Environment env;
    env.defaults = std::make_shared<Defaults>(dir.filePath(QStringLiteral("apps.ini")));
    env.quarantineRoot = dir.filePath(QStringLiteral("Cuarentena"));
    env.clock = [] { return kNow; };
    // Captures the list by value and returns a copy on each load; the stop token is not consulted.
    env.listApps = [apps](const std::stop_token&) { return apps; };
    AppModel model(env);
    AppsView view(model);
    view.resize(916, 780);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    const QFuture<void> loaded = model.loadApps();
    while (!loaded.isFinished())
        QThread::msleep(1), QCoreApplication::processEvents();
    // One more pass, so the loaded list is shown before timing starts.
    QCoreApplication::processEvents();
    // The queries narrow, widen and clear in turn; every fourth keystroke brings back the full
    // list, so each iteration changes what is shown.
    const QStringList queries{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("1"), QString()};
    int at = 0;
    for (auto _ : state) {
        view.search()->setText(queries[at++ % queries.size()]);
        QCoreApplication::processEvents();
    }
    state.counters["budget_ms"] = 8;
}
BENCHMARK(appsKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Preferences in a throw-away file, so the user's settings play no part.
    QTemporaryDir scratch;
    // The standard Defaults points into scratch, which as a local of main outlives the run; the
    // lambda clears that pointer.
    Defaults::setStandard(std::make_shared<Defaults>(scratch.filePath(QStringLiteral("prefs.ini"))));
    return runUiBenchmarks(argc, argv, [] { Defaults::setStandard(nullptr); });
}
