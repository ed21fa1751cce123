// The cleanup screen's pages: the real screen over a model whose junk scan
// returns made-up findings through the model's scan seam.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cleanup/cleanup_widgets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include <latch>
#include <memory>
#include <thread>

namespace {


// Builds a place with the given id, group, safety and regrow flag, and a title in the current
// language. Every place shares the same cache texts. Its label keeps only the last path segment,
// so a finding under .cache/thumbnails reads as thumbnails.
Place place(const QString& id, Place::Group group, Safety safety, bool regrows, const char* en, const char* es)
{
    Place p;
    p.id = id;
    p.group = group;
    p.title = Text::pick(en, es);
    p.what = Text::pick("Copies of things apps downloaded or worked out once, kept so they open faster next time.",
                        "Copias de cosas que las apps descargaron o calcularon una vez, guardadas para abrir más "
                        "rápido la próxima vez; se vuelven a crear solas cuando hacen falta.");
    p.ifDeleted = Text::pick("The app rebuilds them as it needs them; the first start may be a little slower.",
                             "La app las vuelve a crear cuando las necesita; el primer inicio puede ir un poco más "
                             "lento mientras tanto, pero no se pierde nada tuyo.");
    p.regrows = regrows;
    p.safety = safety;
    p.label = [](const QString& path) { return path.section(u'/', -1); };
    return p;
}

// Five findings spread over the caches, logs and trash groups, plus 61 build folders that fill the
// developer group. The first finding is the only one given true in its last field.
QList<Finding> fourGroups()
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches, Safety::Safe, true, "App caches",
                               "Cachés de apps");
    const Place costly = place(QStringLiteral("costly-caches"), Place::Group::Caches, Safety::Review, false,
                               "Downloads that are slow to get back", "Descargas que cuesta recuperar");
    const Place logs = place(QStringLiteral("logs"), Place::Group::Logs, Safety::Safe, false, "Logs", "Registros");
    const Place dev = place(QStringLiteral("dev"), Place::Group::Developer, Safety::Review, true, "Build folders",
                            "Carpetas de compilación");
    const Place trash = place(QStringLiteral("trash"), Place::Group::Trash, Safety::Never, false, "Trash",
                              "Papelera");
    QList<Finding> out{
        {QStringLiteral("/home/ana/.cache/mozilla"), caches, 912'000'000, true},
        {QStringLiteral("/home/ana/.cache/spotify"), costly, 455'000'000, false},
        {QStringLiteral("/home/ana/.cache/thumbnails"), caches, 120'000'000, false},
        {QStringLiteral("/home/ana/.local/state/app/app.log.1"), logs, 48'000'000, false},
        {QStringLiteral("/home/ana/.local/share/Trash/files"), trash, 2'300'000'000, false},
    };
    // Sizes step down by 9,000,000 from 700,000,000, so the last folder (i = 60) gets 160,000,000.
    // The index is zero-padded to two digits, giving project-00 to project-60.
    for (int i = 0; i < 61; ++i)
        out.append({QStringLiteral("/home/ana/src/project-%1/target").arg(i, 2, 10, QChar(u'0')), dev,
                    700'000'000 - i * 9'000'000, false});
    return out;
}

// Holds the temporary folder for the quarantine, the model, and the latch the fake scan can block
// on. The latch is a shared pointer because the scan callback keeps its own reference.
struct Scene {
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<std::latch> hold = std::make_shared<std::latch>(1);
};

// A model whose scan returns `found`; with `holdAt`, a second scan waits at that progress.
std::unique_ptr<Scene> scene(const QList<Finding>& found, bool scan, std::optional<double> holdAt = {})
{
    auto s = std::make_unique<Scene>();
    AppModel::Environment env;
    // The standard defaults are wrapped with a do-nothing deleter, so the shared pointer never
    // frees them.
    env.defaults = std::shared_ptr<Defaults>(&Defaults::standard(), [](Defaults*) {});
    env.quarantineRoot = s->dir.filePath(QStringLiteral("quarantine"));
    // A fixed clock keeps every dated text the same in each run.
    env.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); };
    // The counter is shared by every copy of the callback. Only the second and later scans honour
    // holdAt, so a scene built with scan set has its first scan complete before it is returned.
    auto calls = std::make_shared<int>(0);
    env.scanJunk = [found, holdAt, calls, hold = s->hold](const QList<Place>&, const JunkScanner::Progress& progress,
                                                          const std::stop_token&) {
        // Progress is reported before blocking. A page waiting for that value, such as 0.4, can
        // then shoot while the scan is still under way.
        if (++*calls > 1 && holdAt) {
            progress(*holdAt);
            hold->wait();
        }
        return found;
    };
    s->model = std::make_unique<AppModel>(env);
    if (scan) {
        // The scene is returned only after the first scan has finished, with its findings already
        // in the model.
        Q_UNUSED(s->model->scanJunk());
        Q_UNUSED(waitUntil([&] { return s->model->scannedOnce() && !s->model->scanning(); }));
    }
    return s;
}

// Puts the real cleanup screen in a frame of the given size and lets events settle. It then
// applies the pose, settles again so the pose's effects are painted, and saves the window.
bool shoot(Scene& s, const QString& path, const std::function<void(QWidget&)>& pose = {},
           const QSize& size = QSize(916, 780))
{
    QWidget window;
    screenFrame(window, size);
    // The window is the screen's parent, so the screen is deleted when the window goes out of
    // scope.
    auto* screen = new CleanupScreen(*s.model, &window);
    screen->resize(window.size());
    window.show();
    settleEvents();
    if (pose)
        pose(window);
    settleEvents();
    return saveShot(window, path);
}

// Each name gets the cleanup- prefix; start becomes cleanup-start.
GalleryPage page(const QString& state, std::function<bool(const QString&)> render)
{
    return {QStringLiteral("cleanup-") + state, std::move(render)};
}

// The explanation open, in Spanish's long texts, for a path longer than two lines.
GalleryPage explanationPage(const QString& state, const QSize& size)
{
    return page(state, [size](const QString& path) {
        // This first scene only supplies the findings list. Its first path, a caches finding, is
        // swapped for a deep one, and a second scene is built on that list. The caches card then
        // holds the long path from its first scan.
        auto s = scene(fourGroups(), true);
        // Six repeats of the folder name make a path longer than two lines.
        const QString deep = QStringLiteral("/home/ana/.cache/") + QStringLiteral("una-carpeta-muy-larga/").repeated(6)
                             + QStringLiteral("datos.bin");
        QList<Finding> found = s->model->findings();
        found.first().path = deep;
        auto t = scene(found, true);
        return shoot(
            *t, path,
            [deep](QWidget& window) {
                // The pose opens the row's explanation through its info button. If the card or the
                // row is not found, the shot is taken without it.
                if (auto* card = window.findChild<GroupCard*>(QStringLiteral("group-caches"))) {
                    if (FindingRow* row = card->row(deep))
                        row->infoButton()->click();
                }
            },
            size);
    });
}

} // namespace

QList<GalleryPage> cleanupPages()
{
    return {
        page(QStringLiteral("start"), [](const QString& path) {
            // No scan at all: the screen as it first appears.
            auto s = scene({}, false);
            return shoot(*s, path);
        }),
        page(QStringLiteral("scanning"), [](const QString& path) {
            // The first scan inside scene completes. The second one here reports 0.4 and blocks on
            // the latch, so the shot shows a scan in progress. Counting the latch down after the
            // shot lets that scan finish before the scene is destroyed.
            auto s = scene(fourGroups(), true, 0.4);
            Q_UNUSED(s->model->scanJunk());
            Q_UNUSED(waitUntil([&] { return s->model->progress() >= 0.4; }));
            const bool ok = shoot(*s, path);
            s->hold->count_down();
            Q_UNUSED(waitUntil([&] { return !s->model->scanning(); }));
            return ok;
        }),
        page(QStringLiteral("empty"), [](const QString& path) {
            // A scan that returns no findings gives the empty result.
            auto s = scene({}, true);
            return shoot(*s, path);
        }),
        page(QStringLiteral("findings"), [](const QString& path) {
            auto s = scene(fourGroups(), true);
            s->model->setTicked({QStringLiteral("/home/ana/.cache/spotify"), QStringLiteral("/home/ana/.local/state/app.log")}, true);
            return shoot(*s, path, [](QWidget& window) {
                // The trash card is folded and a caches row gets a synthetic enter event. The shot
                // then shows a folded group next to a hovered row.
                if (auto* card = window.findChild<GroupCard*>(QStringLiteral("group-trash")))
                    card->foldButton()->click();
                if (auto* card = window.findChild<GroupCard*>(QStringLiteral("group-caches"))) {
                    if (FindingRow* row = card->row(QStringLiteral("/home/ana/.cache/thumbnails"))) {
                        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                        QCoreApplication::sendEvent(row, &enter);
                    }
                }
            });
        }),
        explanationPage(QStringLiteral("explanation"), QSize(916, 780)),
        // A short window: the explanation stays above the action bar and its texts scroll.
        explanationPage(QStringLiteral("explanation-short"), QSize(916, 460)),
    };
}
