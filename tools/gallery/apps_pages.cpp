// The apps screen (start, reading over a list, a row under the pointer, the
// unused filter with nothing in it, a search with no match) and the
// uninstall sheet (measuring, personal data, a link, a long path, an app of
// the system, working, a package without PackageKit, a package others need),
// over models and a home folder of their own.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/components/buttons.h"
#include "design/components/overlay_host.h"
#include "design/components/search_field.h"
#include "design/components/segmented_control.h"
#include "design/tokens/brand.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/machine_root.h"
#include "platform/package_kit.h"
#include "platform/trash.h"
#include "screens/apps/apps_view.h"
#include "screens/apps/uninstall_sheet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include <atomic>
#include <memory>
#include <optional>

namespace {

const QSize kScreen(916, 780);
// One fixed clock, so lastUsed offsets such as -140 days are always the same dates.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);

// An app as the launcher lists it: the user's own entry in the home folder,
// or, coming with the system, a system entry (listed, never offered).
InstalledApp made(const QString& id, const QString& name, qint64 bytes, bool system = false)
{
    InstalledApp app;
    // User entries go under the data folder of whatever HOME is at the time of the call, so made()
    // must run after a home override if its path should fall inside that home.
    const QString folder = system ? QStringLiteral("/usr/share/applications/")
                                  : QDir::homePath() + QStringLiteral("/.local/share/applications/");
    app.url = folder + id + QStringLiteral(".desktop");
    // The entry path is the same as the url.
    app.entry = app.url;
    app.name = name;
    app.bundleID = id;
    app.bytes = bytes;
    // isApple and origin both follow the system flag; callers that want a removable package clear
    // isApple and set package afterwards.
    app.isApple = system;
    app.origin = system ? InstalledApp::Origin::package : InstalledApp::Origin::local;
    app.icon = id;
    return app;
}

// A picture file for the apps that name their icon by path.
QString iconFile(const QString& name, const QColor& color)
{
    // One temporary folder serves the whole run. An icon already drawn under a name is reused, so
    // a later call with the same name but a different color gets the first picture.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!QFileInfo::exists(path)) {
        QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(6, 6, 84, 84), 22, 22);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(30, 30, 36, 36));
        p.end();
        image.save(path, "PNG");
    }
    return path;
}

QList<InstalledApp> someApps()
{
    InstalledApp inkscape = made(QStringLiteral("org.inkscape.Inkscape"), QStringLiteral("Inkscape"), 238'000'000);
    inkscape.icon = iconFile(QStringLiteral("inkscape"), QColor(0x1f, 0x29, 0x37));
    InstalledApp vlc = made(QStringLiteral("org.videolan.VLC"), QStringLiteral("VLC media player"), 96'000'000);
    vlc.icon = iconFile(QStringLiteral("vlc"), QColor(0xf0, 0x8c, 0x00));
    vlc.lastUsed = kNow.addDays(-140);
    // As the desktop records them: GIMP opened 3 days ago, Inkscape never
    // recorded, VLC and the tiny tool left alone for months.
    // GIMP from a Debian package the user chose (the system removes it),
    // the others the user's own.
    InstalledApp gimp = made(QStringLiteral("gimp"), QStringLiteral("GIMP"), 412'000'000, true);
    // GIMP comes in as a system package entry but with isApple cleared and a package name set.
    gimp.isApple = false;
    gimp.package = QStringLiteral("gimp");
    gimp.lastUsed = kNow.addDays(-3);
    // The calculator keeps isApple.
    InstalledApp calculator = made(QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator"), 4'100'000, true);
    calculator.lastUsed = kNow.addDays(-200);
    // The name holds HTML tags and the size is zero.
    InstalledApp tiny = made(QStringLiteral("com.example.tiny"), QStringLiteral("<b>Tiny</b> tool"), 0);
    tiny.lastUsed = kNow.addDays(-95);
    // Order matters: the hover page takes index 1, Inkscape.
    return {gimp, inkscape, vlc, calculator, tiny};
}

// A home folder of its own while it lives, so leftovers are made up.
class ScopedHome {
public:
    // Only HOME is replaced, with the temporary folder's path in UTF-8. The destructor writes the
    // old value back; a HOME that was unset comes back set to an empty value. The folder itself is
    // removed after that, once the members are destroyed.
    ScopedHome() : m_old(qgetenv("HOME")) { qputenv("HOME", m_dir.path().toUtf8()); }
    ~ScopedHome() { qputenv("HOME", m_old); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// The screen in a window with its overlay, over a model of its own.
struct Scene {
    explicit Scene(QList<InstalledApp> apps)
    {
        env.defaults = std::make_shared<Defaults>(dir.filePath(QStringLiteral("apps.ini")));
        env.quarantineRoot = dir.filePath(QStringLiteral("Cuarentena"));
        env.clock = [] { return kNow; };
        // The lambda keeps its own copy of the shared hold flag. While the flag is true, listApps
        // polls every 2 ms, so a load stays in progress until hold clears or a stop is requested;
        // then it returns the given apps.
        env.listApps = [hold = hold, apps = std::move(apps)](const std::stop_token& stop) {
            while (*hold && !stop.stop_requested())
                QThread::msleep(2);
            return apps;
        };
        // The model is built only once env is complete, because it takes the environment at
        // construction.
        model = std::make_unique<AppModel>(env);
        window.resize(kScreen);
        // The view and overlay host are children of window, which deletes them.
        view = new AppsView(*model, &window);
        view->resize(kScreen);
        host = new OverlayHost(&window);
        // Raising the host keeps overlays above the view.
        host->raise();
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        settleEvents();
    }
    ~Scene()
    {
        // Overlays are dismissed and hold is cleared first, so a listing still blocked in listApps
        // can finish. The members then go in reverse order, so the window and its view are
        // destroyed before the model they read.
        host->dismissAll();
        *hold = false;
    }
    void load()
    {
        // The wait's result is ignored. Events are settled afterwards so the view shows what was
        // loaded.
        const QFuture<void> f = model->loadApps();
        Q_UNUSED(waitUntil([&] { return f.isFinished(); }));
        settleEvents();
    }
    bool save(const QString& path, bool settleFirst = true)
    {
        // With settleFirst false, the shot is taken before pending events run.
        if (settleFirst)
            settleEvents();
        return saveShot(window, path);
    }

    QTemporaryDir dir;
    AppModel::Environment env;
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<AppModel> model;
    QWidget window;
    AppsView* view = nullptr;
    OverlayHost* host = nullptr;
};

GalleryPage screenPage(const QString& state)
{
    return {QStringLiteral("apps-") + state, [state](const QString& path) {
                Scene scene(someApps());
                // start is saved before any load.
                if (state == QStringLiteral("start"))
                    return scene.save(path);
                scene.load();
                if (state == QStringLiteral("reading")) {
                    *scene.hold = true;
                    scene.model->loadApps();
                } else if (state == QStringLiteral("hover")) {
                    // A fresh someApps() gives the same urls, so this finds Inkscape's row; the
                    // synthetic enter event makes it draw as under the pointer.
                    QWidget* row = scene.view->row(someApps()[1].url);
                    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
                    QCoreApplication::sendEvent(row, &enter);
                } else if (state == QStringLiteral("unused")) {
                    SegmentedControl* filter = scene.view->filter();
                    // Clicks three quarters across the filter, at its vertical middle.
                    QTest::mouseClick(filter, Qt::LeftButton, {}, QPoint(filter->width() * 3 / 4, filter->height() / 2));
                } else if (state == QStringLiteral("nomatch")) {
                    scene.view->search()->setText(QStringLiteral("photoshop"));
                }
                // listed, and any other state not handled above, saves the loaded list as it is.
                return scene.save(path);
            }};
}

GalleryPage sheetPage(const QString& state)
{
    return {QStringLiteral("uninstall-") + state, [state](const QString& path) {
                // HOME moves before made() or QDir::homePath() runs, so the Studio entry and every
                // leftover below land in the sandbox.
                const ScopedHome sandbox;
                InstalledApp app = made(QStringLiteral("org.example.Studio"), QStringLiteral("Studio"), 812'000'000);
                app.icon = iconFile(QStringLiteral("studio"), QColor(0x7c, 0x3a, 0xed));
                // apple swaps in a system entry that keeps isApple set.
                if (state == QStringLiteral("apple"))
                    app = made(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 5'200'000, true);
                // A Debian package's app, where PackageKit can't be reached,
                // or where other installed software needs its package.
                QTemporaryDir machine;
                // Empty unless a package page needs a machine root; emplace makes it active for
                // the rest of the page.
                std::optional<MachineRoot::Scoped> root;
                // Every sheet page points PackageKit at a bus path that does not exist.
                const PackageKit::ScopedBus noPackageKit(QStringLiteral("unix:path=/nonexistent/tovalin-gallery-bus"));
                if (state == QStringLiteral("package") || state == QStringLiteral("needed")) {
                    app = made(QStringLiteral("gimp"), QStringLiteral("GIMP"), 412'000'000, true);
                    app.isApple = false;
                    app.package = QStringLiteral("gimp");
                    // A minimal dpkg status file under the temporary machine root: gimp installed
                    // and, for needed, a second installed package that depends on gimp.
                    QDir().mkpath(machine.filePath(QStringLiteral("var/lib/dpkg")));
                    QFile status(machine.filePath(QStringLiteral("var/lib/dpkg/status")));
                    if (status.open(QIODevice::WriteOnly))
                        status.write(state == QStringLiteral("needed")
                                         ? "Package: gimp\nStatus: install ok installed\n\n"
                                           "Package: gimp-plugin-registry\nStatus: install ok installed\nDepends: gimp\n"
                                         : "Package: gimp\nStatus: install ok installed\n");
                    status.close();
                    // The machine root switches to the temporary folder only after the status file
                    // is written and closed.
                    root.emplace(machine.path());
                }
                const QString home = QDir::homePath() + QLatin1Char('/');
                // Writes the given number of filler bytes at a path, making parent folders first;
                // a file that cannot be opened is skipped without a report.
                const auto file = [](const QString& at, qint64 bytes) {
                    QDir().mkpath(QFileInfo(at).absolutePath());
                    QFile out(at);
                    if (out.open(QIODevice::WriteOnly))
                        out.write(QByteArray(bytes, 'x'));
                };
                // measuring makes no leftovers, since its shot is taken before any measuring is
                // back.
                if (state != QStringLiteral("measuring")) {
                    // Three leftovers named by bundle id: 4.2 MB in the cache, 18 MB in data and
                    // 40 KB in config.
                    file(home + QStringLiteral(".cache/") + app.bundleID + QStringLiteral("/data"), 4'200'000);
                    file(home + QStringLiteral(".local/share/") + app.bundleID + QStringLiteral("/db"), 18'000'000);
                    file(home + QStringLiteral(".config/") + app.bundleID + QStringLiteral("/settings.ini"), 40'000);
                    if (state == QStringLiteral("link")) {
                        // link replaces the config folder with a symlink to the cache data file.
                        QDir(home + QStringLiteral(".config/") + app.bundleID).removeRecursively();
                        QFile::link(home + QStringLiteral(".cache/") + app.bundleID + QStringLiteral("/data"),
                                    home + QStringLiteral(".config/") + app.bundleID);
                    }
                    if (state == QStringLiteral("longpath")) {
                        // longpath swaps in an app with a long id after the Studio leftovers
                        // exist. The new app gets its own cache and data leftovers, with the cache
                        // one two levels deep.
                        app = made(QStringLiteral("org.example.studio.with.a.very.long.identifier.indeed.Studio"),
                                   QStringLiteral("Studio"), 812'000'000);
                        app.icon = iconFile(QStringLiteral("studio"), QColor(0x7c, 0x3a, 0xed));
                        file(home + QStringLiteral(".cache/") + app.bundleID + QStringLiteral("/thumbnails/x"),
                             900'000);
                        file(home + QStringLiteral(".local/share/") + app.bundleID + QStringLiteral("/db"),
                             18'000'000);
                    }
                }
                // Another app of the user's behind the sheet.
                InstalledApp other = made(QStringLiteral("org.inkscape.Inkscape"), QStringLiteral("Inkscape"), 238'000'000);
                other.icon = iconFile(QStringLiteral("inkscape"), QColor(0x1f, 0x29, 0x37));
                // The list holds the sheet's app and Inkscape.
                Scene scene({app, other});
                scene.load();
                // Opens the uninstall sheet for the chosen app.
                scene.view->choose(app);
                if (state == QStringLiteral("measuring"))
                    return scene.save(path, false); // before the measuring is back
                // A missing sheet, or one of another type, gives null, and every later step then
                // skips the sheet.
                auto* sheet = qobject_cast<UninstallSheet*>(scene.view->sheet());
                if (sheet)
                    Q_UNUSED(waitUntil([&] { return sheet->measured() && sheet->planned(); }));
                if (state == QStringLiteral("working") && sheet) {
                    // The Trash holds the app until the page is saved.
                    auto release = std::make_shared<std::atomic<bool>>(false);
                    // For the mover's lifetime, moving to the Trash runs this function. It blocks
                    // until release is set, then reports success.
                    const Trash::ScopedMover trash([release](const QString&) {
                        while (!*release)
                            QThread::msleep(2);
                        return Trash::Result{true, {}};
                    });
                    // Because the mover blocks, the shot below catches the sheet mid-uninstall.
                    sheet->uninstallButton()->click();
                    const bool ok = scene.save(path);
                    *release = true;
                    // Waits for the sheet to close before the mover and the scene are destroyed.
                    Q_UNUSED(waitUntil([&] { return !scene.view->sheet(); }));
                    return ok;
                }
                return scene.save(path);
            }};
}

} // namespace

QList<GalleryPage> appsPages()
{
    // Page order here is the gallery's order.
    return {screenPage(QStringLiteral("start")),   screenPage(QStringLiteral("reading")),
            screenPage(QStringLiteral("listed")),  screenPage(QStringLiteral("hover")),
            screenPage(QStringLiteral("unused")),  screenPage(QStringLiteral("nomatch")),
            sheetPage(QStringLiteral("measuring")), sheetPage(QStringLiteral("personal")),
            sheetPage(QStringLiteral("link")),     sheetPage(QStringLiteral("longpath")),
            sheetPage(QStringLiteral("apple")),    sheetPage(QStringLiteral("working")),
            sheetPage(QStringLiteral("package")),  sheetPage(QStringLiteral("needed"))};
}
