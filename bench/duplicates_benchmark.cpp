// The duplicates view over 5 000 sets: a mark and the refresh it causes, the
// mark-every-copy button, a scrolled paint; and 200 camera-sized JPEGs brought
// into view, with the time until every thumbnail is in.
#include "widget_benchmark_main.h"

#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/file_thumb.h"
#include "screens/common/thumbnails.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct World {
    QTemporaryDir dir;
    std::shared_ptr<Defaults> defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<QScrollArea> scroll;
    DuplicatesView* view = nullptr;
};

std::unique_ptr<World> world;

World& sets5000()
{
    if (world)
        return *world;
    world = std::make_unique<World>();
    world->defaults = std::make_shared<Defaults>(world->dir.filePath(u"defaults.ini"_s));
    ClutterScan found;
    for (int i = 0; i < 5000; ++i) {
        const QString keep = u"/home/ana/Pictures/IMG_%1.jpg"_s.arg(i);
        found.duplicates << DuplicateSet{keep, {keep, u"/home/ana/Downloads/IMG_%1.jpg"_s.arg(i)}, 5000 - i, false};
    }
    AppModel::Environment env;
    env.defaults = world->defaults;
    env.quarantineRoot = world->dir.filePath(u"quarantine"_s);
    env.scanClutter = [found](const QStringList&, const QDateTime&, const std::stop_token&) { return found; };
    world->model = std::make_unique<AppModel>(env);
    const QFuture<void> scan = world->model->scanClutter();
    Q_UNUSED(QTest::qWaitFor([&] { return scan.isFinished(); }, 60000));
    world->scroll = std::make_unique<QScrollArea>();
    world->scroll->setWidgetResizable(true);
    world->scroll->setAttribute(Qt::WA_DontShowOnScreen);
    world->scroll->resize(860, 720);
    world->view = new DuplicatesView(*world->model, false);
    world->scroll->setWidget(world->view);
    world->scroll->show();
    QCoreApplication::processEvents();
    return *world;
}

void markAndRefresh(benchmark::State& state)
{
    World& w = sets5000();
    const QString copy = u"/home/ana/Downloads/IMG_7.jpg"_s;
    bool on = true;
    for (auto _ : state) {
        w.model->mark(copy, on, false);
        on = !on;
    }
}
BENCHMARK(markAndRefresh)->Unit(benchmark::kMillisecond);

void markEveryCopy(benchmark::State& state)
{
    World& w = sets5000();
    bool on = true;
    for (auto _ : state) {
        w.view->markAll(on);
        on = !on;
    }
}
BENCHMARK(markEveryCopy)->Unit(benchmark::kMillisecond);

void scrolledPaint(benchmark::State& state)
{
    World& w = sets5000();
    QImage frame(w.scroll->viewport()->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    int step = 0;
    for (auto _ : state) {
        w.scroll->verticalScrollBar()->setValue((step++ * 97) % qMax(1, w.scroll->verticalScrollBar()->maximum()));
        QPainter painter(&frame);
        w.scroll->viewport()->render(&painter);
    }
}
BENCHMARK(scrolledPaint)->Unit(benchmark::kMillisecond);

// 200 camera-sized photos shown at once: the time until every thumbnail is in.
void twoHundredPhotos(benchmark::State& state)
{
    QTemporaryDir dir;
    QStringList paths;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(0x3a7bd5));
    const QString first = dir.filePath(u"DSC_0000.jpg"_s);
    photo.save(first, "JPG", 85);
    for (int i = 0; i < 200; ++i) {
        const QString path = dir.filePath(u"DSC_%1.jpg"_s.arg(i + 1, 4, 10, QChar(u'0')));
        QFile::copy(first, path);
        paths << path;
    }
    for (auto _ : state) {
        Thumbnails::instance().clear();
        QWidget holder;
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        QList<FileThumb*> thumbs;
        for (const QString& path : std::as_const(paths))
            thumbs << new FileThumb(path, FileKind::Image, 52, &holder);
        holder.show();
        QElapsedTimer clock;
        clock.start();
        Q_UNUSED(QTest::qWaitFor(
            [&] { return std::all_of(thumbs.begin(), thumbs.end(), [](FileThumb* t) { return t->hasImage(); }); },
            60000));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(twoHundredPhotos)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv, [] { world.reset(); });
}
