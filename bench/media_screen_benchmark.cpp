// The media screen's frame budget, offscreen at 916 × 780 over a large report
// (150 look-alike groups of 8 photos, 300 heavy videos, 300 screenshots):
// building and first painting it, a paint while scrolling the 300-row tab,
// and one mark with its repaint. Prints the live widget count.
//   tovalin-bench-paint --benchmark_filter=media
#include "design/tokens/brand.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/media/media_view.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

MediaReport bigReport()
{
    MediaReport r;
    r.photos = 1200;
    r.videos = 300;
    for (int g = 0; g < 150; ++g) {
        SimilarGroup group;
        for (int i = 0; i < 8; ++i) {
            MediaFile file;
            file.url = u"/home/ana/Pictures/Trip %1/IMG_%2.jpg"_s.arg(g).arg(i);
            file.bytes = 2'000'000 + i;
            file.pixels = 12'000'000;
            group.files.append(file);
        }
        group.keep = group.files.first().url;
        r.similar.append(group);
    }
    for (int i = 0; i < 300; ++i) {
        LooseFile video;
        video.url = u"/home/ana/Videos/clip %1.mov"_s.arg(i);
        video.bytes = 900'000'000 - i;
        r.heavyVideos.append(video);
        LooseFile shot;
        shot.url = u"/home/ana/Desktop/Screenshot %1.png"_s.arg(i);
        shot.bytes = 1'000'000 + i;
        shot.added = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC).addDays(i);
        r.screenshots.append(shot);
    }
    return r;
}

struct World {
    QTemporaryDir dir;
    std::shared_ptr<Defaults> defaults;
    std::unique_ptr<AppModel> model;
};
std::unique_ptr<World> media;

AppModel& model()
{
    if (!media) {
        media = std::make_unique<World>();
        media->defaults = std::make_shared<Defaults>(media->dir.filePath(u"defaults.ini"_s));
        Defaults::setStandard(media->defaults);
        AppModel::Environment env;
        env.defaults = media->defaults;
        env.quarantineRoot = media->dir.filePath(u"quarantine"_s);
        const MediaReport report = bigReport();
        env.scanClutter = [report](const QStringList&, const QDateTime&, const std::stop_token&) {
            ClutterScan scan;
            scan.media = report;
            return scan;
        };
        media->model = std::make_unique<AppModel>(env);
        Q_UNUSED(media->model->scanClutter());
        Q_UNUSED(QTest::qWaitFor([] { return media->model->clutterDone(); }, 20000));
    }
    return *media->model;
}

QImage mediaCanvas()
{
    QImage image(QSize(916, 780), QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::color(Adaptive::Ground));
    return image;
}

void printWidgets(const char* when, const QWidget& view)
{
    std::printf("%s: %lld live widgets\n", when, static_cast<long long>(view.findChildren<QWidget*>().size()));
}

// Building the screen on its look-alike tab and painting it once.
void mediaBuildAndFirstPaint(benchmark::State& state)
{
    AppModel& model = ::model();
    QImage image = mediaCanvas();
    for (auto _ : state) {
        MediaView view(model);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(916, 780);
        view.show();
        view.render(&image);
        state.PauseTiming();
        if (state.iterations() == 0)
            printWidgets("look-alike tab", view);
        state.ResumeTiming();
    }
}
BENCHMARK(mediaBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

// The screen shown offscreen on `tab`, laid out.
std::unique_ptr<MediaView> shownOn(AppModel& model, MediaRows::Tab tab)
{
    auto view = std::make_unique<MediaView>(model);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(916, 780);
    view->show();
    view->setTab(tab);
    QCoreApplication::processEvents();
    return view;
}

// One paint while scrolling the screenshots tab: the page moves a few rows,
// then the visible area repaints.
void mediaScrollPaint(benchmark::State& state)
{
    AppModel& model = ::model();
    const auto view = shownOn(model, MediaRows::Tab::Screenshots);
    printWidgets("screenshots tab", *view);
    auto* page = view->findChild<QAbstractScrollArea*>(u"media-page"_s);
    QScrollBar* bar = page->verticalScrollBar();
    QImage image = mediaCanvas();
    for (auto _ : state) {
        bar->setValue((bar->value() + 120) % std::max(1, bar->maximum()));
        page->viewport()->render(&image);
    }
}
BENCHMARK(mediaScrollPaint)->Unit(benchmark::kMillisecond);

// One mark on a screenshot row: the model publishes, the row and the bar follow.
void mediaOneMark(benchmark::State& state)
{
    AppModel& model = ::model();
    const auto view = shownOn(model, MediaRows::Tab::Screenshots);
    const QString path = model.media().screenshots.first().url;
    bool on = true;
    for (auto _ : state) {
        model.mark(path, on, true);
        QCoreApplication::processEvents();
        on = !on;
    }
}
BENCHMARK(mediaOneMark)->Unit(benchmark::kMillisecond);

} // namespace

void releaseMediaBenchmarks()
{
    media.reset();
    Defaults::setStandard(nullptr);
}
