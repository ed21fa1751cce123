// The disk-map screen's pages: the real screen over a model whose map job
// returns a made-up tree through the model's seam.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/motion/animated_value.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/home_layout.h"
#include "screens/lens/lens_view.h"
#include "screens/lens/sunburst_chart.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>

#include <cmath>
#include <latch>
#include <memory>
#include <numbers>

namespace {

// Passes std::nullopt as the second argument of DiskNode::make, where the "Others" entry below
// passes a label instead; the children are moved into the node.
DiskNodePtr node(const QString& path, qint64 bytes, bool isFolder, QList<DiskNodePtr> children = {})
{
    return DiskNode::make(path, std::nullopt, bytes, isFolder, std::move(children));
}

// A few grandchildren that fill `bytes` of a folder, largest first.
QList<DiskNodePtr> filling(const QString& path, qint64 bytes, int count)
{
    // Each child takes half of what is still left and the last takes the remainder, so the parts
    // add up to `bytes` exactly and come largest first. For example, 400 bytes over 4 gives 200,
    // 100, 50 and 50.
    QList<DiskNodePtr> out;
    qint64 left = bytes;
    for (int i = 0; i < count && left > 0; ++i) {
        // The loop also stops once nothing is left, so a zero-byte folder gets no children at all.
        const qint64 part = i + 1 == count ? left : left / 2;
        const QString child = path + QStringLiteral("/part-%1").arg(i + 1);
        // Every third child (i % 3 == 2) is a plain file with no children. The others are folders,
        // each holding one data.bin of the same size, so a folder's size equals its contents.
        out.append(node(child, part, i % 3 != 2,
                        i % 3 != 2 ? QList<DiskNodePtr>{node(child + QStringLiteral("/data.bin"), part, false)}
                                   : QList<DiskNodePtr>{}));
        left -= part;
    }
    return out;
}

// The home folder: 14 children, files among them, and "Others".
DiskNodePtr homeTree()
{
    const QString home = HomeLayout::home();
    const struct {
        const char* name;
        qint64 gb100; // hundredths of a GB
        bool folder;
    } entries[] = {
        {"Videos", 4210, true},   {".cache", 1880, true},      {"Pictures", 1320, true}, {"Downloads", 960, true},
        {"backup-2025.tar", 740, false}, {".local", 610, true}, {"Projects", 520, true},  {"Music", 330, true},
        {"Documents", 260, true}, {"ubuntu-24.04.iso", 240, false}, {".npm", 120, true}, {"Desktop", 70, true},
        {".mozilla", 55, true},   {"notes.md", 12, false},
    };
    QList<DiskNodePtr> children;
    qint64 total = 0;
    for (const auto& e : entries) {
        const QString path = home + u'/' + QString::fromUtf8(e.name);
        const qint64 bytes = e.gb100 * 10'000'000;
        // Folders are filled with four parts through filling(). Plain files get no children.
        children.append(node(path, bytes, e.folder, e.folder ? filling(path, bytes, 4) : QList<DiskNodePtr>{}));
        total += bytes;
    }
    // "Others" is a folder node at the home path with its own label and no children. It is added
    // to the root's size so the children fill the root exactly.
    const qint64 others = 310'000'000;
    children.append(DiskNode::make(home, QStringLiteral("Others (23)"), others, true));
    return node(home, total + others, true, children);
}

// Names that must stay plain, elided and apart.
DiskNodePtr oddTree()
{
    const QString top = HomeLayout::home() + QStringLiteral("/Odd");
    // The children's sizes (900 + 600 + 400 + 300 + 200 + 100 million) add up to the 2,500,000,000
    // given to the root, so no gap appears in the ring. The names carry an ampersand, markup-like
    // text, a line break, a right-to-left script and a 300-character name built from 20 repeats of
    // a 15-character piece. The last entry has an empty path and only a label.
    QList<DiskNodePtr> children{
        node(top + QStringLiteral("/Tom & Jerry"), 900'000'000, true,
             {node(top + QStringLiteral("/Tom & Jerry/x"), 900'000'000, false)}),
        node(top + QStringLiteral("/<b>bold<b>"), 600'000'000, false),
        node(top + QStringLiteral("/two\nlines"), 400'000'000, true),
        node(top + QStringLiteral("/מסמכים חשובים"), 300'000'000, true),
        node(top + u'/' + QStringLiteral("very-long-name-").repeated(20), 200'000'000, false),
        DiskNode::make(QString(), QStringLiteral("caf\uFFFD"), 100'000'000, true, {}, true),
    };
    return node(top, 2'500'000'000, true, children);
}

// `hold` is a latch of count one and `holding` says whether a map job should block on it. Both are
// shared pointers so the job lambda, which copies them, keeps them alive as long as the model
// holds the job.
struct Scene {
    std::unique_ptr<AppModel> model;
    std::shared_ptr<std::latch> hold = std::make_shared<std::latch>(1);
    std::shared_ptr<bool> holding = std::make_shared<bool>(false);
};

// Builds a model whose map job always returns `root`. When `mapped`, it runs one map and waits for
// its future to finish. `holding` is still false at that point, so the job returns at once.
std::unique_ptr<Scene> scene(DiskNodePtr root, const QString& status = {}, bool mapped = true)
{
    auto s = std::make_unique<Scene>();
    AppModel::Environment env;
    // The no-op deleter lets the model share the standard Defaults without ever deleting it.
    env.defaults = std::shared_ptr<Defaults>(&Defaults::standard(), [](Defaults*) {});
    // Static, so every lens page shares one temporary folder, which is removed when the program
    // exits.
    static QTemporaryDir dir;
    env.quarantineRoot = dir.filePath(QStringLiteral("quarantine"));
    env.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); };
    // The job ignores the path, the number and the stop token. When holding, it first reports
    // `status` (if there is one) through the model's progress callback, then blocks on the latch
    // until release() counts it down.
    env.mapFolder = [root, status, hold = s->hold, holding = s->holding](
                        const QString&, int, const LensScanner::Progress& progress, const std::stop_token&) {
        if (*holding) {
            if (!status.isEmpty())
                progress(status);
            hold->wait();
        }
        return root;
    };
    s->model = std::make_unique<AppModel>(env);
    if (mapped) {
        const QFuture<void> done = s->model->map(HomeLayout::home());
        Q_UNUSED(waitUntil([&] { return done.isFinished(); }));
    }
    return s;
}

// Holds the next map open for a measuring shot.
void measure(Scene& s, const QString& status)
{
    *s.holding = true;
    // A second map starts with holding already set, so its job blocks. The wait then lasts until
    // the model shows `status`, so the shot catches the progress line. An empty status ends the
    // wait at once.
    Q_UNUSED(s.model->map(HomeLayout::home()));
    Q_UNUSED(waitUntil([&] { return status.isEmpty() || s.model->lensStatus() == status; }));
}

void release(Scene& s)
{
    // The latch starts at one, so counting it down frees the blocked job for good. Any later map
    // in this scene would not block. The wait for scanning to end means the job has returned
    // before the scene, and its model, are destroyed.
    s.hold->count_down();
    Q_UNUSED(waitUntil([&] { return !s.model->lensScanning(); }));
}

void hover(LensView& view, double fraction, double radiusShare)
{
    SunburstChart* chart = view.chart();
    const QRectF square = chart->square();
    // `fraction` is a share of a full turn, measured clockwise from straight above the centre (sin
    // for x, minus cos for y). 0 points up and 0.25 points right. `radiusShare` is a share of the
    // chart square's width: at a width of 600, 0.27 puts the pointer 162 px from the centre.
    const double a = fraction * 2 * std::numbers::pi;
    const double r = radiusShare * square.width();
    const QPointF at(square.center().x() + r * std::sin(a), square.center().y() - r * std::cos(a));
    // A synthetic move with no buttons pressed, sent straight to the chart, is enough to drive its
    // hover state.
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
}

bool shoot(Scene& s, const QString& path, const std::function<void(LensView&)>& pose = {})
{
    QWidget window;
    screenFrame(window);
    auto* view = new LensView(*s.model, &window);
    view->resize(window.size());
    window.show();
    // Events are settled before the pose so the chart's square is laid out when hover() reads it.
    // They are settled again after the pose so its effect is painted before saveShot.
    settleEvents();
    if (pose)
        pose(*view);
    settleEvents();
    return saveShot(window, path);
}

// While a page renders, the home folder is an empty one named as a person's
// would be: the screen shows the home's name, never the machine's.
class NamedHome {
public:
    // Keeps the old HOME value, creates the folder and points HOME at it. The destructor puts the
    // old value back. Copying is deleted so each change of HOME is undone exactly once.
    NamedHome() : m_old(qgetenv("HOME"))
    {
        QDir().mkpath(path());
        qputenv("HOME", QFile::encodeName(path()));
    }
    ~NamedHome() { qputenv("HOME", m_old); }
    NamedHome(const NamedHome&) = delete;
    NamedHome& operator=(const NamedHome&) = delete;

private:
    [[nodiscard]] static QString path()
    {
        // Static, so every page gets the same folder path, which lasts until exit.
        static QTemporaryDir base;
        return base.filePath(QStringLiteral("ana"));
    }

    QByteArray m_old;
};

GalleryPage page(const QString& state, std::function<bool(const QString&)> render)
{
    // Prefixes each state with "lens-". The NamedHome lives exactly as long as the render call, so
    // HOME is changed only while the page draws.
    return {QStringLiteral("lens-") + state, [render = std::move(render)](const QString& path) {
                const NamedHome home;
                return render(path);
            }};
}

} // namespace

QList<GalleryPage> lensPages()
{
    return {
        page(QStringLiteral("intro"), [](const QString& path) {
            // `mapped` is false, so no map has ever run when the shot is taken.
            auto s = scene(homeTree(), {}, false);
            return shoot(*s, path);
        }),
        page(QStringLiteral("measuring-first"), [](const QString& path) {
            auto s = scene(homeTree(), {}, false);
            *s->holding = true;
            Q_UNUSED(s->model->map(HomeLayout::home()));
            const bool ok = shoot(*s, path);
            release(*s);
            return ok;
        }),
        page(QStringLiteral("measuring-over-map"), [](const QString& path) {
            // The first map completes normally. measure() then holds a second one on the given
            // status, so the screen shows a measure over an existing map.
            auto s = scene(homeTree(), QStringLiteral("Pictures/2024/Summer"));
            measure(*s, QStringLiteral("Pictures/2024/Summer"));
            const bool ok = shoot(*s, path);
            release(*s);
            return ok;
        }),
        page(QStringLiteral("home"), [](const QString& path) {
            auto s = scene(homeTree());
            return shoot(*s, path);
        }),
        page(QStringLiteral("two-levels"), [](const QString& path) {
            auto s = scene(homeTree());
            // The first entry of the stack is the root. Its first child is Videos, the first entry
            // in homeTree's table. The stack is set three levels deep: root, Videos, and Videos'
            // first part.
            const DiskNodePtr videos = s->model->lensStack().first()->children().first();
            s->model->setLensStack({s->model->lensStack().first(), videos, videos->children().first()});
            return shoot(*s, path);
        }),
        page(QStringLiteral("hover-inner"), [](const QString& path) {
            auto s = scene(homeTree());
            return shoot(*s, path, [](LensView& view) { hover(view, 0.47, 0.27); });
        }),
        page(QStringLiteral("hover-outer"), [](const QString& path) {
            auto s = scene(homeTree());
            return shoot(*s, path, [](LensView& view) { hover(view, 0.1, 0.42); });
        }),
        page(QStringLiteral("empty-folder"), [](const QString& path) {
            // A folder of zero bytes with no children, mapped as the root.
            auto s = scene(node(HomeLayout::home() + QStringLiteral("/Empty"), 0, true));
            return shoot(*s, path);
        }),
        page(QStringLiteral("odd-names"), [](const QString& path) {
            auto s = scene(oddTree());
            return shoot(*s, path, [](LensView& view) { hover(view, 0.05, 0.27); });
        }),
        page(QStringLiteral("sweep"), [](const QString& path) {
            auto s = scene(homeTree());
            // Halfway through the sweep, on a still clock.
            MotionGate::instance().setInstantOverride(false);
            MotionClock::setFakeNow(0);
            const bool ok = shoot(*s, path, [](LensView& view) {
                qint64 now = 0;
                // Steps the fake clock one millisecond at a time until the chart's growth reaches
                // half. The cap of 1000 steps ends the loop even if growth never gets there.
                while (view.chart()->grow() < 0.5 && now < 1000)
                    MotionClock::setFakeNow(++now);
            });
            // The clock and the instant override are put back so the pages drawn after this one
            // are not left mid-animation.
            MotionClock::setFakeNow(kPageMotionMs);
            MotionGate::instance().setInstantOverride(true);
            return ok;
        }),
    };
}
