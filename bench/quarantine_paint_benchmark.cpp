// The quarantine's frames, registered into tovalin-bench-paint, offscreen:
//   confirmSheetOpen           the move sheet over 100 000 lines: built, presented
//                              and first painted in a 1180 × 780 window (budget 50 ms);
//   confirmSheetScrollFrame    one scroll step of its list and the repaint (budget 4 ms);
//   quarantineRefreshOneLeaves the quarantine screen over 1 000 batches when one
//                              leaves (the middle one): the screen's own work
//                              on the model's publish and the layout it asks
//                              for, motion off (0) and on (1) (budget 8 ms);
//   glowBurstFrame             one frame of the burst, 520 × 300 at ratio 2, at
//                              0.05, 0.3 and 0.9 s (in ms: the arguments) (budget 2 ms).
//   tovalin-bench-paint --benchmark_filter='confirm|quarantine|glow'
// Each prints its budget as the counter budget_ms; the refresh, timed by hand
// around the screen's own slot, prints its thread CPU time as cpu_ms.
#include "design/components/confirm_move_sheet.h"
#include "design/components/glow_burst.h"
#include "design/components/lazy_column.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "engine/quarantine/quarantine.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/quarantine/quarantine_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include <chrono>
#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 100000;
constexpr int kBatches = 1000;
// Batches written beyond kBatches at a time, so every timed leave starts
// from at least kBatches + 1.
constexpr int kSpare = 100;

QImage canvas(QSize logical, qreal ratio, const QColor& ground)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    return image;
}

QList<ConfirmMoveSheet::Line> manyLines()
{
    QList<ConfirmMoveSheet::Line> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.append({u"cache-entry-%1.bin"_s.arg(i),
                      u"/home/ana/.cache/com.example.browser/Cache/Cache_Data/%1/cache-entry-%2.bin"_s.arg(i % 97).arg(i),
                      4096 + i});
    return lines;
}

struct SheetWindow {
    QWidget window;
    OverlayHost* host = nullptr;

    SheetWindow()
    {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1180, 780);
        host = new OverlayHost(&window);
        window.show();
    }
    ConfirmMoveSheet* open(QList<ConfirmMoveSheet::Line> lines)
    {
        ConfirmMoveSheet::Request request;
        request.lines = std::move(lines);
        auto* sheet = new ConfirmMoveSheet(std::move(request), {[] {}, [] {}});
        host->present(u"move"_s, sheet, sheet->unanswered());
        return sheet;
    }
};

// From the request to the first painted frame of the window with the sheet.
void confirmSheetOpen(benchmark::State& state)
{
    const QList<ConfirmMoveSheet::Line> lines = manyLines();
    SheetWindow w;
    QImage image = canvas(w.window.size(), 1, Theme::color(Adaptive::Ground));
    for (auto _ : state) {
        ConfirmMoveSheet* sheet = w.open(lines);
        w.window.render(&image);
        state.PauseTiming();
        w.host->dismiss(sheet);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 50;
}
BENCHMARK(confirmSheetOpen)->Unit(benchmark::kMillisecond);

// One step down the list, then the list's repaint.
void confirmSheetScrollFrame(benchmark::State& state)
{
    const qreal ratio = qreal(state.range(0));
    SheetWindow w;
    ConfirmMoveSheet* sheet = w.open(manyLines());
    LazyColumn* list = sheet->list();
    QScrollBar* bar = list->verticalScrollBar();
    QImage image = canvas(list->viewport()->size(), ratio, Theme::color(Adaptive::Card));
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->singleStep() * 3 > bar->maximum() ? 0
                                                                             : bar->value() + bar->singleStep() * 3);
        list->viewport()->render(&image);
    }
    state.counters["budget_ms"] = 4;
}
BENCHMARK(confirmSheetScrollFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A temporary quarantine on disk and a model over it.
struct QuarantineWorld {
    QTemporaryDir dir;
    QString root = dir.filePath(u"quarantine"_s);
    QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    int written = 0;
    std::shared_ptr<Defaults> defaults;
    std::unique_ptr<AppModel> model;

    QuarantineWorld()
    {
        defaults = std::make_shared<Defaults>(dir.filePath(u"defaults.ini"_s));
        Defaults::setStandard(defaults);
        write(kBatches + kSpare);
        AppModel::Environment env;
        env.defaults = defaults;
        env.quarantineRoot = root;
        env.allowedRoots = {dir.filePath(u"home"_s)};
        model = std::make_unique<AppModel>(env);
        Q_UNUSED(QTest::qWaitFor([this] { return model->batches().size() == kBatches + kSpare; }, 60000));
    }
    ~QuarantineWorld()
    {
        model.reset();
        Defaults::setStandard(nullptr);
    }

    // `count` more batches of one small file each, a second apart.
    void write(int count)
    {
        for (int i = 0; i < count; ++i, ++written) {
            const QDateTime date = start.addSecs(written);
            Quarantine::Batch batch{Quarantine::newID(date), date, {}, 7};
            const QString folder = root + u'/' + batch.id;
            QDir().mkpath(folder);
            for (int e = 0; e < 3; ++e) {
                const QString name = u"entry-%1-%2.log"_s.arg(written).arg(e);
                batch.entries.append({dir.filePath(u"home/"_s + name), name, 2048});
                QFile file(folder + u'/' + name);
                Q_UNUSED(file.open(QIODevice::WriteOnly));
            }
            QFile manifest(folder + u"/manifest.json"_s);
            Q_UNUSED(manifest.open(QIODevice::WriteOnly));
            manifest.write(Quarantine::encodeManifest(batch));
        }
    }

    // Frees the batch in the middle and waits for the model to publish.
    void leaveOne()
    {
        const qsizetype before = model->batches().size();
        Q_UNUSED(model->purge(model->batches().at(before / 2)));
        Q_UNUSED(QTest::qWaitFor([&] { return model->batches().size() < before && model->busyBatches().isEmpty(); },
                                 20000));
    }
};

void quarantineRefreshOneLeaves(benchmark::State& state)
{
    const bool motion = state.range(0) != 0;
    QuarantineWorld world;
    AppModel& model = *world.model;
    // Around the screen's own slot: connected before and after it.
    std::chrono::steady_clock::time_point began;
    double cpuBegan = 0;
    bool timing = false;
    QObject::connect(&model, &AppModel::batchesChanged, &model, [&] {
        began = std::chrono::steady_clock::now();
        cpuBegan = threadCpuMs();
    });
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1180, 780);
    auto* view = new QuarantineView(model, &window);
    view->resize(window.size());
    window.show();
    QCoreApplication::processEvents();
    double seconds = 0;
    double cpu = 0;
    QObject::connect(&model, &AppModel::batchesChanged, &model, [&] {
        if (!timing)
            return;
        // The layout the refresh asked for is part of it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        cpu += threadCpuMs() - cpuBegan;
    });
    MotionGate::instance().setInstantOverride(!motion);
    for (auto _ : state) {
        if (model.batches().size() <= kBatches) {
            // Untimed: the new batches arrive with this leave's listing.
            world.write(kSpare);
            world.leaveOne();
        }
        timing = true;
        world.leaveOne();
        timing = false;
        state.SetIterationTime(seconds);
        // Let the leaving row's picture play out before the next leave.
        QTest::qWait(motion ? 400 : 0);
    }
    MotionGate::instance().setInstantOverride(true);
    state.counters["cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
    state.counters["rows"] = double(view->rowIds().size());
    state.counters["budget_ms"] = 8;
}
BENCHMARK(quarantineRefreshOneLeaves)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void glowBurstFrame(benchmark::State& state)
{
    const double t = double(state.range(0)) / 1000.0;
    QImage image = canvas(QSize(520, 300), 2, Qt::transparent);
    {
        QPainter warm(&image); // makes the halo sprites
        GlowBurst::paint(warm, QSizeF(520, 300), t);
    }
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        GlowBurst::paint(p, QSizeF(520, 300), t);
    }
    state.counters["budget_ms"] = 2;
}
BENCHMARK(glowBurstFrame)->Arg(50)->Arg(300)->Arg(900)->Unit(benchmark::kMillisecond);

} // namespace
