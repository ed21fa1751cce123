// The media screen's pages: the real screen over a model whose clutter scan
// returns a made-up report through the model's scan seam, and the
// compression sheet in the window's overlay host.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/components/overlay_host.h"
#include "design/tokens/brand.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/media/compress_sheet.h"
#include "screens/media/media_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {


// Unlike the lens pages, the media paths follow QDir::homePath().
QString home() { return QDir::homePath(); }

// The file's url is the home folder joined with `relative`. `added` stays empty unless a time is
// given.
LooseFile loose(const QString& relative, qint64 bytes, std::optional<QDateTime> added = std::nullopt)
{
    LooseFile file;
    file.url = home() + u'/' + relative;
    file.bytes = bytes;
    file.added = std::move(added);
    return file;
}

// File numbers start at 4100 + seed × 20, so groups of up to 20 files never share a name across
// seeds. Sizes are 2,400,000 + (i × 310,000) mod 1,900,000. For example, i = 6 gives 4,260,000 and
// i = 7 wraps to 2,670,000. The third file (i == 2) has zero pixels. The first file is the one
// kept.
SimilarGroup group(const QString& folder, int count, int seed)
{
    SimilarGroup g;
    for (int i = 0; i < count; ++i) {
        MediaFile file;
        file.url = home() + u'/' + folder + u"/IMG_%1.jpg"_s.arg(4100 + seed * 20 + i);
        file.bytes = 2'400'000 + (i * 310'000) % 1'900'000;
        file.pixels = i == 2 ? 0 : 12'192'768;
        g.files.append(file);
    }
    g.keep = g.files.first().url;
    return g;
}

MediaReport fullReport(int groups = 4)
{
    MediaReport r;
    r.photos = 1287;
    r.videos = 46;
    const QString deep = u"Pictures/Viajes/2025 Verano en la costa con la familia/Día 3 — excursión al faro/Móvil"_s;
    // Group 0 has 12 files in the deeply nested folder. The others alternate between two folders
    // by parity and have 3 + i % 4 files: 4, 5 and 6 for i = 1 to 3.
    for (int i = 0; i < groups; ++i) {
        if (i == 0)
            r.similar.append(group(deep, 12, i));
        else
            r.similar.append(group(i % 2 ? u"Pictures/Cumpleaños"_s : u"Desktop/Fotos móvil"_s, 3 + i % 4, i));
    }
    // The second group is marked as chosen by the user, with its second file kept instead of the
    // first.
    r.similar[1].chosenByYou = true;
    r.similar[1].keep = r.similar[1].files.at(1).url;
    DuplicateSet set;
    set.files = {home() + u"/Pictures/beach.jpg"_s, home() + u"/Downloads/beach copy.jpg"_s};
    set.keep = set.files.first();
    set.bytesEach = 3'200'000;
    r.duplicates = {set};
    const QDateTime added(QDate(2025, 11, 2), QTime(18, 4), Qt::UTC);
    // The second video has no date, and neither does the second screenshot, so rows without one
    // are drawn as well.
    r.heavyVideos = {loose(u"Videos/Vacaciones 2025.mov"_s, 4'800'000'000, added),
                     loose(u"Videos/Boda de Marta — ceremonia completa.mp4"_s, 2'100'000'000),
                     loose(u"Downloads/screen-recording.webm"_s, 640'000'000, added.addDays(40))};
    r.screenshots = {loose(u"Desktop/Screenshot 2025-01-14 at 09.12.03.png"_s, 1'200'000, added.addDays(-300)),
                     loose(u"Desktop/Captura de pantalla 2025-06-02.png"_s, 840'000),
                     loose(u"Pictures/Screenshots/Screenshot from 2025-09-30 11-20-44.png"_s, 2'300'000,
                           added.addDays(-30))};
    return r;
}

struct Scene {
    // Each scene has its own temporary folder, removed with the scene.
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;
    // Later scans wait while set; the model's end stops them.
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
};

// Polls every 10 ms until a stop is requested. The only way out is the model asking its job to
// stop.
void waitForStop(const std::stop_token& stop)
{
    while (!stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::unique_ptr<Scene> scene(const MediaReport& found, bool scan, const QStringList& blocked = {})
{
    auto s = std::make_unique<Scene>();
    AppModel::Environment env;
    env.defaults = std::shared_ptr<Defaults>(&Defaults::standard(), [](Defaults*) {});
    env.quarantineRoot = s->dir.filePath(u"quarantine"_s);
    env.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); };
    // Every scan returns the same report and blocked list, ignoring the folders and time it is
    // given. The atomic `hold` is read when the scan runs. If it is set, the scan first waits for
    // its stop.
    env.scanClutter = [found, blocked, hold = s->hold](const QStringList&, const QDateTime&,
                                                       const std::stop_token& stop) {
        if (*hold)
            waitForStop(stop);
        ClutterScan result;
        result.media = found;
        result.blocked = blocked;
        return result;
    };
    // Compressions hold at 40 % until the model goes.
    env.compress = [](const QString&, const VideoCompressor::Progress& progress, const std::stop_token& stop) {
        // The callback reports 0.4 at once. The failure outcome is reached only after the stop, so
        // no compression ever finishes on a page.
        progress(0.4);
        waitForStop(stop);
        return VideoCompressor::Outcome(VideoCompressor::Failure::cannotRead());
    };
    s->model = std::make_unique<AppModel>(env);
    // With `scan`, the wait lasts until the scan has both ended and marked itself done, so the
    // report is in the model before any page marks or reads it.
    if (scan) {
        Q_UNUSED(s->model->scanClutter());
        Q_UNUSED(waitUntil([&] { return s->model->clutterDone() && !s->model->clutterScanning(); }));
    }
    return s;
}

bool shoot(Scene& s, const QString& path, const std::function<void(MediaView&)>& pose = {})
{
    QWidget window;
    screenFrame(window);
    auto* view = new MediaView(*s.model, &window);
    view->resize(window.size());
    // Created after the view, so the overlay host sits above it among the window's children.
    new OverlayHost(&window);
    window.show();
    settleEvents();
    if (pose)
        pose(*view);
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
    return saveShot(window, path);
}

GalleryPage page(const QString& state, std::function<bool(const QString&)> render)
{
    return {u"media-"_s + state, std::move(render)};
}

} // namespace

QList<GalleryPage> mediaPages()
{
    return {
        page(u"not-scanned"_s, [](const QString& path) {
            auto s = scene({}, false);
            return shoot(*s, path);
        }),
        page(u"first-scan"_s, [](const QString& path) {
            // Hold is set before the first scan, so the shot shows the first scan still running.
            // The scan ends only when the scene's model stops it.
            auto s = scene(fullReport(), false);
            *s->hold = true;
            Q_UNUSED(s->model->scanClutter());
            return shoot(*s, path);
        }),
        page(u"rescan"_s, [](const QString& path) {
            auto s = scene(fullReport(), true);
            // One screenshot is marked after a finished scan. A second scan is then held open,
            // showing a rescan over existing results.
            s->model->mark(s->model->media().screenshots.first().url, true, true);
            *s->hold = true;
            Q_UNUSED(s->model->scanClutter());
            return shoot(*s, path);
        }),
        page(u"look-alike"_s, [](const QString& path) {
            auto s = scene(fullReport(), true);
            const MediaReport& r = s->model->media();
            // Marks files 3 and 5 of the 12-file group, and file 0 of the second group, whose kept
            // file is its second.
            s->model->mark(r.similar.at(0).files.at(3).url, true, true);
            s->model->mark(r.similar.at(0).files.at(5).url, true, true);
            s->model->mark(r.similar.at(1).files.at(0).url, true, true);
            return shoot(*s, path);
        }),
        page(u"look-alike-151"_s, [](const QString& path) {
            // 151 groups make a long page. The pose scrolls the area named "media-page" to its
            // end. If no such area is found, the shot is taken unscrolled.
            auto s = scene(fullReport(151), true);
            return shoot(*s, path, [](MediaView& view) {
                auto* page = view.findChild<QAbstractScrollArea*>(u"media-page"_s);
                if (page)
                    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
            });
        }),
        page(u"duplicates"_s, [](const QString& path) {
            auto s = scene(fullReport(), true);
            return shoot(*s, path, [](MediaView& view) { view.setTab(MediaRows::Tab::Duplicates); });
        }),
        page(u"videos"_s, [](const QString& path) {
            auto s = scene(fullReport(), true);
            const MediaReport& r = s->model->media();
            // The compression of the second heavy video reports 0.4 and then waits. The wait for
            // progress above 0.3 makes the row show it partway through before the shot.
            Q_UNUSED(s->model->compressVideo(r.heavyVideos.at(1)));
            s->model->mark(r.heavyVideos.at(0).url, true, true);
            Q_UNUSED(waitUntil([&] { return s->model->compressing().value(r.heavyVideos.at(1).url) > 0.3; }));
            return shoot(*s, path, [](MediaView& view) { view.setTab(MediaRows::Tab::Videos); });
        }),
        page(u"screenshots"_s, [](const QString& path) {
            auto s = scene(fullReport(), true);
            return shoot(*s, path, [](MediaView& view) { view.setTab(MediaRows::Tab::Screenshots); });
        }),
        page(u"all-empty"_s, [](const QString& path) {
            // A finished scan over an empty report.
            auto s = scene({}, true);
            return shoot(*s, path);
        }),
        page(u"blocked-folders"_s, [](const QString& path) {
            auto s = scene(fullReport(), true, {home() + u"/Pictures"_s, home() + u"/Desktop"_s});
            return shoot(*s, path);
        }),
        {u"compress-long-name"_s, [](const QString& path) {
             auto s = scene(fullReport(), true);
             // The video is built here and is not part of the report, so the sheet is asked about
             // a file the screen never listed.
             LooseFile video = loose(u"Videos/Grabación de la presentación final del proyecto de fin de curso — "
                                     u"versión definitiva sin cortes (2).mov"_s,
                                     3'700'000'000);
             return shoot(*s, path, [video](MediaView& view) {
                 view.setTab(MediaRows::Tab::Videos);
                 view.askCompress(video);
             });
         }},
    };
}
