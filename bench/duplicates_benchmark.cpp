// The duplicates view over 5 000 sets: a mark and the refresh it causes
// (budget 2 ms), the mark-every-copy button with its refresh (16 ms), a
// scrolled paint (4 ms); and 200 camera-sized JPEGs brought into view: every
// thumbnail in within 3 s, under 1 ms of main-thread work each. Each
// benchmark prints its budget next to its figure.
#include "widget_benchmark_main.h"

#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/file_thumb.h"
#include "screens/common/thumbnails.h"

#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <exiv2/exiv2.hpp>

#include <ctime>
#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void budget(benchmark::State& state, double milliseconds)
{
    state.counters["budget_ms"] = milliseconds;
}

// The layout a change asks for and the widgets it let go; the repaint is the
// scrolling paint's.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// CPU time of the calling thread.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The clutter screen at 916 × 780 over 5 000 duplicate sets, as the app
// shows it: the view, its scroll and the screen's bar all follow the marks.
struct World {
    QTemporaryDir dir;
    std::shared_ptr<Defaults> defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<QWidget> window;
    QScrollArea* scroll = nullptr;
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
    world->window = std::make_unique<QWidget>();
    world->window->setAttribute(Qt::WA_DontShowOnScreen);
    world->window->resize(916, 780);
    QWidget* screen = makeClutterScreen(*world->model, world->window.get());
    screen->resize(world->window->size());
    world->window->show();
    QCoreApplication::processEvents();
    world->view = static_cast<ClutterScreen*>(screen)->duplicatesView();
    for (QWidget* up = world->view; up && !world->scroll; up = up->parentWidget())
        world->scroll = qobject_cast<QScrollArea*>(up);
    return *world;
}

void markAndRefresh(benchmark::State& state)
{
    World& w = sets5000();
    const QString copy = u"/home/ana/Downloads/IMG_7.jpg"_s;
    bool on = true;
    for (auto _ : state) {
        w.model->mark(copy, on, false);
        settle();
        on = !on;
    }
    budget(state, 2);
}
BENCHMARK(markAndRefresh)->Unit(benchmark::kMillisecond);

void markEveryCopy(benchmark::State& state)
{
    World& w = sets5000();
    bool on = true;
    for (auto _ : state) {
        w.view->markAll(on);
        settle();
        on = !on;
    }
    budget(state, 16);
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
    budget(state, 4);
}
BENCHMARK(scrolledPaint)->Unit(benchmark::kMillisecond);

// A 4000 × 3000 photo with the grain of a camera's (a smooth scene plus
// noise), so it weighs and decodes like one. With `thumbnail`, it carries
// what a camera stores in its EXIF: the orientation and a 160 × 120 JPEG
// thumbnail; without, it is a photo an editor saved with no metadata.
void cameraPhoto(const QString& path, bool thumbnail)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    quint32 seed = 2463534242U;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const int grain = int(seed % 33) - 16;
            const int r = qBound(0, 40 + x * 180 / 4000 + grain, 255);
            const int g = qBound(0, 90 + y * 120 / 3000 + grain, 255);
            const int b = qBound(0, 200 - (x + y) * 120 / 7000 + grain, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    photo.save(path, "JPG", 90);
    if (!thumbnail)
        return;
    QByteArray small;
    QBuffer buffer(&small);
    buffer.open(QIODevice::WriteOnly);
    photo.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPG", 80);
    auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    file->readMetadata();
    Exiv2::ExifData& exif = file->exifData();
    exif["Exif.Image.Make"] = "Tovalin";
    exif["Exif.Image.Orientation"] = uint16_t(1);
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(small.constData()),
                                            static_cast<long>(small.size()));
    file->writeMetadata();
}

// 200 camera-sized photos shown at once: the time until every thumbnail is
// in, and the main thread's CPU time over that wait and the first paint of
// every thumbnail, per thumbnail.
void twoHundredPhotos(benchmark::State& state, bool thumbnail)
{
    QTemporaryDir dir;
    QStringList paths;
    const QString first = dir.filePath(u"DSC_0000.jpg"_s);
    cameraPhoto(first, thumbnail);
    for (int i = 0; i < 200; ++i) {
        const QString path = dir.filePath(u"DSC_%1.jpg"_s.arg(i + 1, 4, 10, QChar(u'0')));
        // Links to one file: 200 paths to decode, one file's room on the disk.
        std::error_code error;
        std::filesystem::create_hard_link(first.toStdString(), path.toStdString(), error);
        if (error)
            QFile::copy(first, path);
        paths << path;
    }
    double mainSeconds = 0;
    for (auto _ : state) {
        Thumbnails::instance().clear();
        QWidget holder;
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        holder.resize(20 * 56, 10 * 56);
        QList<FileThumb*> thumbs;
        for (const QString& path : std::as_const(paths)) {
            auto* thumb = new FileThumb(path, FileKind::Image, 52, &holder);
            thumb->move(int(thumbs.size() % 20) * 56, int(thumbs.size() / 20) * 56);
            thumbs << thumb;
        }
        QImage frame(holder.size() * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadSeconds();
        holder.show();
        Q_UNUSED(QTest::qWaitFor(
            [&] { return std::all_of(thumbs.begin(), thumbs.end(), [](FileThumb* t) { return t->hasImage(); }); },
            60000));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QPainter painter(&frame);
        holder.render(&painter);
        painter.end();
        mainSeconds += threadSeconds() - cpu;
    }
    state.counters["budget_ms"] = 3000;
    state.counters["main_ms_each"] = mainSeconds * 1000 / double(state.iterations()) / double(paths.size());
    state.counters["main_budget_ms_each"] = 1;
    state.counters["photo_MB"] = double(QFileInfo(first).size()) / 1e6;
}
BENCHMARK_CAPTURE(twoHundredPhotos, cameraThumbnail, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(twoHundredPhotos, noThumbnail, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One camera photo made into its thumbnail, as a pool thread does it: the
// CPU time of the 200 photos' wait above is 100 of these per thread.
void cameraPhotoDecode(benchmark::State& state, bool thumbnail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"DSC_0000.jpg"_s);
    cameraPhoto(path, thumbnail);
    for (auto _ : state)
        benchmark::DoNotOptimize(Thumbnails::load(path, FileKind::Image, 104));
    state.counters["photos_200_on_2_threads_ms"] = benchmark::Counter(
        1e-5, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(cameraPhotoDecode, cameraThumbnail, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cameraPhotoDecode, noThumbnail, false)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv, [] { world.reset(); });
}
