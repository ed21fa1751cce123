// The speed screen's pages: the real screen over a made-up machine (a /proc
// and /sys of its own, apps with .desktop files) and a FixtureWorld model.
#include "gallery_pages.h"

#include "model/app_environment.h"
#include "fake_machine.h"
#include "fixture_world.h"
#include "screen_shots.h"

#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "platform/volume.h"
#include "screens/speed/speed_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <atomic>
#include <memory>

namespace {

const QSize kScreen(916, 780);

std::unique_ptr<FixtureWorld> fixture;

// Unlike the shell pages, the world is not scanned here; the cachesafter shot scans it in its own
// set-up.
FixtureWorld& world() { return pageWorld(fixture); }

// A model over the world's defaults and clock with no launch items; its junk
// scan finds nothing, once `release` is set.
std::unique_ptr<AppModel> ownModel(const QTemporaryDir& dir, std::shared_ptr<std::atomic<bool>> release)
{
    FixtureWorld& w = world();
    AppModel::Environment env;
    // The no-op deleter only borrows the world's defaults, so the world must outlive this model.
    env.defaults = std::shared_ptr<Defaults>(&w.defaults(), [](Defaults*) {});
    env.quarantineRoot = dir.filePath(QStringLiteral("Cuarentena"));
    env.clock = [now = w.now()] { return now; };
    env.listLaunchItems = [](const std::stop_token&) { return QList<LaunchItem>{}; };
    // The junk scan reports 0.4 progress, then polls every 2 ms until release is set or a stop is
    // requested. It always returns no findings.
    env.scanJunk = [release](const QList<Place>&, const JunkScanner::Progress& progress, const std::stop_token& stop) {
        progress(0.4);
        while (!*release && !stop.stop_requested())
            QThread::msleep(2);
        return QList<Finding>{};
    };
    return std::make_unique<AppModel>(env);
}

// A Shot describes one picture of the speed screen; shoot turns it into a saved PNG.
struct Shot {
    // Before the screen is shown (the machine, the model's state).
    std::function<void(FakeMachine&, AppModel&)> setUp;
    // Samples taken after the first one (a second gives processor figures).
    int moreSamples = 0;
    bool scrollToEnd = false;
    bool show = true;
    QList<FakeMachine::App> apps = FakeMachine::manyApps(5, 2);
    // Default false, so the world's shared model is used.
    bool ownModel = false; // a model with no launch items
    bool scanning = false; // its junk scan runs during the shot
    // When set, the volume lookup returns this space for every path during the shot.
    std::optional<Volume::Space> volume;
};

bool shoot(const Shot& shot, const QString& path)
{
    FixtureWorld& w = world();
    QTemporaryDir dir;
    // Release starts true unless the shot is scanning, so an own model's scan returns at once when
    // not asked to run.
    auto release = std::make_shared<std::atomic<bool>>(!shot.scanning);
    std::unique_ptr<AppModel> own = shot.ownModel ? ownModel(dir, release) : nullptr;
    // The scan is started before the view exists, so it is already running when the screen first
    // reads the model.
    if (own && shot.scanning)
        Q_UNUSED(own->scanJunk());
    AppModel& model = own ? *own : w.model();
    std::optional<Volume::ScopedSpace> space;
    if (shot.volume)
        space.emplace([volume = *shot.volume](const QString&) { return volume; });
    FakeMachine machine;
    machine.setBoot(w.now().addDays(-2));
    machine.setApps(shot.apps, 10);
    if (shot.setUp)
        shot.setUp(machine, model);
    // The shared clock starts at 1,000,000,000 and each extra sample moves it 2,000,000,000
    // forward.
    auto clock = std::make_shared<quint64>(1'000'000'000ULL);
    SpeedView view(model, SpeedView::Sources{machine.roots(), machine.sampler([clock] { return *clock; }),
                                             [](std::chrono::milliseconds, QObject*, std::function<void()>) {}});
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(kScreen);
    if (shot.show) {
        view.show();
        Q_UNUSED(waitUntil([&] { return model.launchScanned(); }));
        settleEvents();
        // Samples are taken on a pool thread: the machine changes between them.
        const auto landed = [&view] { return waitUntil([&view] { return view.measured() && !view.sampling(); }); };
        Q_UNUSED(landed());
        for (int i = 0; i < shot.moreSamples; ++i) {
            *clock += 2'000'000'000ULL;
            // For the first extra sample (i = 0) the ticks are 400 and 1100 and the app figure is
            // 130; a second would give 700, 1200 and 250.
            machine.setCpuTicks(400 + 300 * static_cast<quint64>(i), 1100 + 100 * static_cast<quint64>(i));
            machine.setApps(shot.apps, 10 + 120 * static_cast<quint64>(i + 1));
            view.refresh();
            Q_UNUSED(landed());
        }
    } else {
        // A view that is never shown is polished and its scroll contents' layout activated, so the
        // picture still has laid-out content.
        view.ensurePolished();
        if (QLayout* layout = view.scrollArea()->widget()->layout())
            layout->activate();
    }
    settleEvents();
    if (shot.scrollToEnd)
        view.scrollArea()->verticalScrollBar()->setValue(view.scrollArea()->verticalScrollBar()->maximum());
    settleEvents();
    const bool ok = saveShot(view, path);
    *release = true;
    if (own)
        Q_UNUSED(waitUntil([&] { return !own->scanning(); }));
    return ok;
}

GalleryPage page(const QString& state, Shot shot)
{
    // The Shot is moved into the lambda, so each page keeps its own copy.
    return {QStringLiteral("speed-") + state, [shot = std::move(shot)](const QString& path) { return shoot(shot, path); }};
}

} // namespace

QList<GalleryPage> speedPages()
{
    // The before shot is never shown, so no samples are taken.
    Shot before;
    before.show = false;
    Shot good;
    good.moreSamples = 1;
    Shot findings;
    findings.moreSamples = 1;
    findings.volume = Volume::Space{500'000'000'000, 20'000'000'000};
    findings.apps = FakeMachine::manyApps(6, 3);
    // The first five apps get 2,400,000 KiB down to 1,800,000 KiB, falling 150,000 each.
    for (int i = 0; i < 5; ++i)
        findings.apps[i].memoryKib = 2'400'000 - i * 150'000;
    findings.setUp = [](FakeMachine& machine, AppModel&) {
        machine.setPressure(40, 20);
        machine.setMemoryUsed(0.93);
        machine.setBoot(world().now().addDays(-12));
    };
    Shot eleven;
    eleven.apps = FakeMachine::manyApps(11, 1);
    // App 3 has no name and app 10 uses no memory.
    eleven.apps[3].name.clear();
    eleven.apps[10].memoryKib = 0;
    Shot emptyStart;
    emptyStart.ownModel = true;
    emptyStart.scrollToEnd = true;
    // The scanning shot copies the empty start, own model and scroll included, then keeps its scan
    // running during the shot.
    Shot cachesDuring = emptyStart;
    cachesDuring.scanning = true;
    Shot cachesAfter;
    cachesAfter.scrollToEnd = true;
    cachesAfter.setUp = [](FakeMachine&, AppModel& model) {
        // The world's model is scanned only once across all pages.
        if (!model.scannedOnce())
            world().scanAll();
    };
    return {
        page(QStringLiteral("before"), before),
        page(QStringLiteral("allgood"), good),
        page(QStringLiteral("findings"), findings),
        page(QStringLiteral("apps11"), eleven),
        // No start item, and the caches before a scan.
        page(QStringLiteral("startempty"), emptyStart),
        page(QStringLiteral("cachesduring"), cachesDuring),
        page(QStringLiteral("cachesafter"), cachesAfter),
    };
}

void releaseSpeedPages() { fixture.reset(); }
