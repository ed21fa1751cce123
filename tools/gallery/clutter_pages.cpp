// The clutter and cloud screens' pages: the real screens over a model whose
// clutter and cloud scans return made-up results through the model's seams.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/components/overlay_host.h"
#include "design/tokens/brand.h"
#include "engine/clutter/disk_handoff.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/ubiquity.h"
#include "screens/cloud/cloud_screen.h"
#include "screens/clutter/clutter_screen.h"
#include "screens/common/duplicate_card.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/thumbnails.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <latch>
#include <memory>

using namespace Qt::StringLiterals;

namespace {


// Adds a second latch to the scan latch. hold blocks the later clutter and cloud scans, while
// copying blocks the disk copy.
struct Scene {
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<std::latch> hold = std::make_shared<std::latch>(1);
    // The hand-off's copy waits on this, so a shot can catch it under way.
    std::shared_ptr<std::latch> copying = std::make_shared<std::latch>(1);
};

// One fixed instant serves the clock, the file times and the film and download ages, so dated
// texts match in every shot.
QDateTime now() { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); }

// A small photo at `path`, so the cards show real thumbnails.
QString photo(const QString& path, QColor color)
{
    // A 320 × 240 solid fill with a lighter circle on it, written as JPEG at the given path.
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setBrush(color.lighter(150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(200, 110), 70, 70);
    painter.end();
    image.save(path, "JPG");
    return path;
}

// Dates the file at the scene's clock, as the fixture's other files are.
void stamp(const QString& path)
{
    // The file is opened read-write so its modification time can be set. A file that cannot be
    // opened keeps its own time.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(now(), QFileDevice::FileModificationTime);
}

// Writes three real photo pairs into folder. It then adds two sets with made-up home paths,
// extraSets small archive pairs, largeFiles films and two forgotten downloads.
ClutterScan results(const QString& folder, int extraSets, int largeFiles)
{
    ClutterScan found;
    const QString home = u"/home/ana"_s;
    const QColor colors[] = {QColor(0x3a7bd5), QColor(0xe96443), QColor(0x2bc0a3)};
    for (int i = 0; i < 3; ++i) {
        // Names run from IMG_2041 to IMG_2043. Each photo is copied to a 'copy of' file, and both
        // files are stamped so keeper and copy show the same date.
        const QString keep = photo(folder + u"/IMG_20%1.jpg"_s.arg(41 + i), colors[i]);
        const QString copy = folder + u"/copy of IMG_20%1.jpg"_s.arg(41 + i);
        QFile::copy(keep, copy);
        stamp(keep);
        stamp(copy);
        // Set sizes fall by 500,000 per photo, from 3,400,000 to 2,400,000. Only the third photo
        // set is given true in its last field.
        found.duplicates << DuplicateSet{keep, {keep, copy}, 3'400'000 - i * 500'000, i == 2};
    }
    found.duplicates << DuplicateSet{home + u"/Documents/Taxes 2025.pdf"_s,
                                     {home + u"/Documents/Taxes 2025.pdf"_s, home + u"/Downloads/Taxes 2025.pdf"_s,
                                      home + u"/Desktop/Taxes 2025 (1).pdf"_s},
                                     1'200'000, false};
    found.duplicates << DuplicateSet{home + u"/Music/Demo take.flac"_s,
                                     {home + u"/Music/Demo take.flac"_s, home + u"/Downloads/Demo take.flac"_s},
                                     38'000'000, false};
    for (int i = 0; i < extraSets; ++i) {
        const QString keep = home + u"/Downloads/archive-%1.zip"_s.arg(i);
        // Each archive set gets the size 20,000 plus its index, so all the sizes differ.
        found.duplicates << DuplicateSet{keep, {keep, home + u"/Desktop/archive-%1.zip"_s.arg(i)}, 20'000 + i, false};
    }
    for (int i = 0; i < largeFiles; ++i)
        found.large << LooseFile{home + u"/Movies/Holiday film %1.mov"_s.arg(i + 1), 4'200'000'000 - qint64(i) * 10'000'000,
                                 now().addMonths(-(i % 14)), std::nullopt, false};
    // One forgotten file is dated nine months back; the other has no date.
    found.forgotten << LooseFile{home + u"/Downloads/installer-2024.deb"_s, 210'000'000, now().addMonths(-9),
                                 std::nullopt, false};
    found.forgotten << LooseFile{home + u"/Downloads/slides-final-final.pdf"_s, 64'000'000, std::nullopt,
                                 std::nullopt, false};
    return found;
}

// Builds a model whose clutter and cloud scans return fixed results. make receives the scene's
// Pictures folder so it can write real photos there. With scan or scanCloud, that first scan runs
// to completion before the scene is returned. With hold, only the second and later scans wait on
// the hold latch.
std::unique_ptr<Scene> scene(std::function<ClutterScan(const QString& folder)> make, bool scan, bool hold = false,
                             QList<CloudFile> cloud = {}, bool scanCloud = false)
{
    auto s = std::make_unique<Scene>();
    // The photos lie in a home of the scene's own (the page puts HOME back),
    // so their folders read the same in every drawing.
    const QString home = s->dir.filePath(u"home"_s);
    QDir().mkpath(home + u"/Pictures"_s);
    qputenv("HOME", QFile::encodeName(home));
    const ClutterScan found = make ? make(home + u"/Pictures"_s) : ClutterScan{};
    AppModel::Environment env;
    env.defaults = std::shared_ptr<Defaults>(&Defaults::standard(), [](Defaults*) {});
    env.quarantineRoot = s->dir.filePath(u"quarantine"_s);
    env.clock = [] { return now(); };
    auto calls = std::make_shared<int>(0);
    // Ignores the folders, date and stop token it is given, and returns the same scan on every
    // call.
    env.scanClutter = [found, hold, calls, latch = s->hold](const QStringList&, const QDateTime&,
                                                             const std::stop_token&) {
        if (++*calls > 1 && hold)
            latch->wait();
        return found;
    };
    auto cloudCalls = std::make_shared<int>(0);
    // The cloud calls are counted apart from the clutter calls, so the first scan of each kind
    // runs without blocking.
    env.scanCloud = [cloud, hold, cloudCalls, latch = s->hold](const std::stop_token&) {
        if (++*cloudCalls > 1 && hold)
            latch->wait();
        return cloud;
    };
    // Every disk copy blocks until the copying latch opens, then reports a default result.
    env.copyToDisk = [latch = s->copying](const QStringList&, const QString&, const std::stop_token&) {
        latch->wait();
        return DiskHandoff::CopyResult{};
    };
    // Any folder request is answered at once with the scene's disk folder. handingOff places that
    // folder on its own faked volume.
    env.pickFolder = [disk = s->dir.filePath(u"disk"_s)](const FolderRequest&, const FolderChosen& chosen) {
        chosen(disk);
    };
    s->model = std::make_unique<AppModel>(env);
    if (scan) {
        // Waiting on the returned future puts the results in the model before any screen is built
        // or posed.
        const QFuture<void> done = s->model->scanClutter();
        Q_UNUSED(waitUntil([&] { return done.isFinished(); }));
    }
    if (scanCloud) {
        const QFuture<void> done = s->model->scanCloud();
        Q_UNUSED(waitUntil([&] { return done.isFinished(); }));
    }
    return s;
}

// cloud chooses the cloud screen over the clutter screen. The overlay host starts hidden on top,
// so a pose can show it for the preview.
bool shoot(Scene& s, bool cloud, const QString& path, const std::function<void(QWidget&)>& pose = {})
{
    QWidget window;
    screenFrame(window);
    QWidget* screen = cloud ? makeCloudScreen(*s.model, &window) : makeClutterScreen(*s.model, &window);
    screen->resize(window.size());
    auto* host = new OverlayHost(&window);
    host->hide();
    window.show();
    settleEvents();
    if (pose)
        pose(window);
    // The thumbnails come from the service's threads: settled, they are in.
    settleEvents();
    const bool ok = saveShot(window, path);
    // A layer still open (the preview) goes before the screen under it.
    host->dismissAll();
    settleEvents();
    return ok;
}

GalleryPage page(const QString& name, std::function<bool(const QString&)> render)
{
    return {name, std::move(render)};
}

// Returns null when the window holds no clutter screen.
ClutterScreen* clutterOf(QWidget& window) { return window.findChild<ClutterScreen*>(); }

// The marked copies on their way to another disk: the hand-off is confirmed
// and its copy held until the shot is taken.
bool handingOff(Scene& s, const QString& path)
{
    // Volume lookups are faked while faked lives. Paths under the scene's disk folder get a
    // different volume id from all other paths, and every path reports 500,000,000,000 bytes free,
    // writable, named Backup.
    DiskHandoff::Volumes volumes;
    volumes.id = [disk = s.dir.filePath(u"disk"_s)](const QString& at) -> std::optional<QString> {
        return at.startsWith(disk) ? u"usb"_s : u"internal"_s;
    };
    volumes.available = [](const QString&) -> std::optional<qint64> { return 500'000'000'000; };
    volumes.writable = [](const QString&) { return true; };
    volumes.name = [](const QString&) { return u"Backup"_s; };
    const DiskHandoff::ScopedVolumes faked(volumes);
    QStringList copies;
    // Only the extra files of image sets are gathered, marked and handed off.
    for (const DuplicateSet& set : s.model->duplicates()) {
        if (DuplicatesRows::kindOf(set) == FileKind::Image)
            copies += set.extra();
    }
    for (const QString& copy : std::as_const(copies))
        s.model->mark(copy, true, false);
    s.model->handOff(copies);
    // The hand-off first raises a pending move. Clearing it and calling confirm acts as the user's
    // confirmation and starts the copy.
    Q_UNUSED(waitUntil([&] { return s.model->pendingMove().has_value(); }));
    if (const std::optional<PendingMove> move = s.model->pendingMove()) {
        s.model->setPendingMove(std::nullopt);
        move->confirm();
    }
    // The copy blocks on the copying latch, so handingOff is still true when the shot is taken.
    // Counting down afterwards lets the copy end before the scene goes.
    Q_UNUSED(waitUntil([&] { return s.model->handingOff(); }));
    const bool ok = s.model->handingOff() && shoot(s, false, path);
    s.copying->count_down();
    Q_UNUSED(waitUntil([&] { return !s.model->handingOff(); }));
    return ok;
}

void hover(QWidget* widget)
{
    // Only a CopyRow is hovered; a null or any other widget is skipped.
    if (auto* row = qobject_cast<CopyRow*>(widget))
        row->setHovered(true);
}

} // namespace

QList<GalleryPage> clutterPages()
{
    // The common fixture: the built-in sets with no extra archives, and three films.
    const auto full = [](const QString& folder) { return results(folder, 0, 3); };
    return {
        page(u"clutter-before"_s, [](const QString& path) {
            auto s = scene({}, false);
            return shoot(*s, false, path);
        }),
        page(u"clutter-scanning"_s, [full](const QString& path) {
            // The first scan inside scene completes. This second call blocks on hold, so the shot
            // shows scanning. The latch opens after the shot, and the page waits for the scan to
            // end before the scene is destroyed.
            auto s = scene(full, true, true);
            Q_UNUSED(s->model->scanClutter());
            const bool ok = shoot(*s, false, path);
            s->hold->count_down();
            Q_UNUSED(waitUntil([&] { return !s->model->clutterScanning(); }));
            return ok;
        }),
        page(u"clutter-handing-off"_s, [full](const QString& path) {
            auto s = scene(full, true);
            return handingOff(*s, path);
        }),
        page(u"clutter-nothing"_s, [](const QString& path) {
            // A scan with nothing in it, and no photos written.
            auto s = scene([](const QString&) { return ClutterScan{}; }, true);
            return shoot(*s, false, path);
        }),
        page(u"clutter-duplicates"_s, [full](const QString& path) {
            auto s = scene(full, true);
            const DuplicateSet first = s->model->duplicates().first();
            // The first set's second file is marked before the screen is built, so the screen
            // shows it marked.
            s->model->mark(first.files.at(1), true, false);
            return shoot(*s, false, path, [first](QWidget& window) {
                DuplicatesView* view = clutterOf(window)->duplicatesView();
                // Switches the view to images and hovers the second file row of the second card.
                // With fewer than two cards, value(1) yields a default-constructed key.
                view->setKind(FileKind(FileKind::Image));
                if (DuplicateCard* card = view->card(view->cardKeys().value(1)))
                    hover(card->row(card->set().files.at(1)));
            });
        }),
        page(u"clutter-many"_s, [](const QString& path) {
            // 196 extra archive sets, with the view ordered by name.
            auto s = scene([](const QString& folder) { return results(folder, 196, 0); }, true);
            return shoot(*s, false, path, [](QWidget& window) {
                DuplicatesView* view = clutterOf(window)->duplicatesView();
                view->setOrder(DuplicatesRows::Order::Name);
            });
        }),
        page(u"clutter-large"_s, [](const QString& path) {
            auto s = scene([](const QString& folder) { return results(folder, 0, 250); }, true);
            // The second film is marked before the screen opens on the Large tab.
            s->model->mark(s->model->large().at(1).url, true, false);
            return shoot(*s, false, path, [](QWidget& window) { clutterOf(window)->setTab(ClutterRows::Tab::Large); });
        }),
        page(u"clutter-forgotten"_s, [full](const QString& path) {
            auto s = scene(full, true);
            return shoot(*s, false, path,
                         [](QWidget& window) { clutterOf(window)->setTab(ClutterRows::Tab::Forgotten); });
        }),
        page(u"clutter-folders"_s, [](const QString& path) {
            auto s = scene(
                [](const QString& folder) {
                    ClutterScan found = results(folder, 0, 3);
                    // The scan also reports two blocked folders.
                    found.blocked = {u"/home/ana/Documents"_s, u"/home/ana/Desktop"_s};
                    return found;
                },
                true);
            return shoot(*s, false, path);
        }),
        page(u"clutter-icloud"_s, [full](const QString& path) {
            // While provider lives, every path reports as a cloud item that is current and has no
            // upload. The provider's third callback returns false.
            const Ubiquity::ScopedProvider provider(Ubiquity::Provider{
                [](const QString&) -> std::optional<Ubiquity::Item> {
                    return Ubiquity::Item{true, Ubiquity::Download::current, std::nullopt};
                },
                [](const QString&) -> std::optional<Ubiquity::Upload> { return std::nullopt; },
                [](const QString&) { return false; }});
            auto s = scene(full, true);
            s->model->mark(s->model->large().at(0).url, true, false);
            s->model->mark(s->model->large().at(1).url, true, false);
            return shoot(*s, false, path, [](QWidget& window) { clutterOf(window)->setTab(ClutterRows::Tab::Large); });
        }),
        page(u"clutter-preview"_s, [full](const QString& path) {
            auto s = scene(full, true);
            return shoot(*s, false, path, [](QWidget& window) {
                DuplicatesView* view = clutterOf(window)->duplicatesView();
                // The hidden overlay host is shown so that the preview layer can appear.
                if (auto* host = window.findChild<OverlayHost*>())
                    host->show();
                // An image set's keeper, so the preview shows a picture.
                for (const DuplicateSet& set : view->shownSets()) {
                    if (DuplicatesRows::kindOf(set) == FileKind::Image) {
                        view->setPreview(set.keep);
                        break;
                    }
                }
            });
        }),
    };
}

namespace {

// A cloud drive that keeps nothing, for the pages of a machine that has one.
Ubiquity::Provider emptyDrive()
{
    return {[](const QString&) -> std::optional<Ubiquity::Item> { return Ubiquity::Item{}; },
            [](const QString&) -> std::optional<Ubiquity::Upload> { return std::nullopt; },
            [](const QString&) { return false; }};
}

} // namespace

QList<GalleryPage> cloudPages()
{
    const QString drive = u"/home/ana/.local/share/Mobile Documents/com~apple~CloudDocs"_s;
    const QList<CloudFile> files{{drive + u"/Family trip 2025.mov"_s, 6'400'000'000, std::nullopt},
                                 {drive + u"/Projects/Thesis backup.zip"_s, 1'200'000'000, std::nullopt},
                                 {drive + u"/Projects/Render final.mp4"_s, 830'000'000, std::nullopt},
                                 {drive + u"/Scans/Contract.pdf"_s, 61'000'000, std::nullopt}};
    return {
        // This machine: no cloud drive keeps downloads, so nothing to free.
        page(u"cloud-none"_s, [](const QString& path) {
            // No provider is installed here, unlike on the other cloud pages.
            auto s = scene({}, false);
            return shoot(*s, true, path);
        }),
        page(u"cloud-start"_s, [](const QString& path) {
            const Ubiquity::ScopedProvider drive(emptyDrive());
            auto s = scene({}, false);
            return shoot(*s, true, path);
        }),
        page(u"cloud-scanning"_s, [files](const QString& path) {
            const Ubiquity::ScopedProvider drive(emptyDrive());
            // The first cloud scan inside scene completes with files. The second one here blocks
            // on hold, so the shot catches it scanning.
            auto s = scene({}, false, true, files, true);
            Q_UNUSED(s->model->scanCloud());
            const bool ok = shoot(*s, true, path);
            s->hold->count_down();
            Q_UNUSED(waitUntil([&] { return !s->model->cloudScanning(); }));
            return ok;
        }),
        page(u"cloud-empty"_s, [](const QString& path) {
            const Ubiquity::ScopedProvider drive(emptyDrive());
            // The cloud scan runs, but the list of files it returns is empty.
            auto s = scene({}, false, false, {}, true);
            return shoot(*s, true, path);
        }),
        page(u"cloud-files"_s, [files](const QString& path) {
            const Ubiquity::ScopedProvider drive(emptyDrive());
            auto s = scene({}, false, false, files, true);
            // The second file is selected before the screen is built.
            s->model->setCloudSelected({files.at(1).url});
            return shoot(*s, true, path);
        }),
    };
}
