// The shell's pictures: the window on each module, the sidebar's variants,
// the disk gauge, toasts, the alert and sheet, the flight, the tray panel and
// avatars, each the real widget over a FixtureWorld model.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "canvas.h"
#include "fake_machine.h"
#include "fixture_world.h"

#include "app/screens.h"

#include "design/components/avatar.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "shell/flight_layer.h"
#include "shell/main_window.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"
#include "shell/toast_view.h"
#include "shell/tray_panel.h"
#include "screens/speed/speed_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

// A world of the page's own, scanned once.
std::unique_ptr<FixtureWorld> fixture;

// Every shell page shares the one world held in `fixture`; the full scan runs only while its model
// has not scanned yet, so later pages reuse those findings instead of scanning again.
FixtureWorld& world()
{
    FixtureWorld& w = pageWorld(fixture);
    if (!w.model().scannedOnce())
        w.scanAll();
    return w;
}

// Copies the gallery's language into the fixture's own defaults.
void followLanguage()
{
    // The gallery's own language picks the code: Spanish gives "es" and anything else gives "en",
    // so each page must call this before drawing to match the gallery's current language.
    const QString language = Text::isSpanish() ? QStringLiteral("es") : QStringLiteral("en");
    world().defaults().set(Prefs::Key::language, language);
}

// The made-up machine the window's speed screen reads, fresh for each
// window: the same readings on every drawing, whatever this machine does.
std::unique_ptr<FakeMachine> machine;

// The app's screens, the speed screen over the made-up machine.
ScreenFactory screens(AppModel& model)
{
    // Each call builds a new machine, booted two days before the world's clock and given the same
    // app list, so every window's speed screen starts from identical readings.
    machine = std::make_unique<FakeMachine>();
    machine->setBoot(world().now().addDays(-2));
    machine->setApps(FakeMachine::manyApps(5, 2), 10);
    // The sampler's clock always returns the same value, and the scheduler handed to SpeedView
    // ignores its callback, so the screen never refreshes itself. Every module other than Speed
    // goes to the app's own factory unchanged.
    return [&model, app = makeScreenFactory(model), roots = machine->roots(),
            sampler = machine->sampler([] { return quint64{1'000'000'000}; })](Module module,
                                                                               QWidget* parent) -> QWidget* {
        if (module != Module::Speed)
            return app(module, parent);
        return new SpeedView(model, SpeedView::Sources{roots, sampler,
                                                       [](std::chrono::milliseconds, QObject*, std::function<void()>) {}},
                             parent);
    };
}

// Language, module and toast are set before the window is built, so it opens on the asked module
// with no toast left over from an earlier page. The window gets a fresh screen factory, and with
// it a fresh machine.
std::unique_ptr<MainWindow> window(Module module, QSize size = MainWindow::kDefaultSize)
{
    followLanguage();
    world().model().setModule(module);
    world().model().setToast(std::nullopt);
    auto w = std::make_unique<MainWindow>(world().model(), screens(world().model()));
    w->resize(size);
    return w;
}

// A screen in the window as it opens, or in the smallest window ("-small").
GalleryPage windowPage(Module module, bool small = false)
{
    // The page name is "shell-" plus the module's raw value, with "-small" appended for the
    // minimum-size variant.
    return {QStringLiteral("shell-") + module.rawValue() + (small ? QStringLiteral("-small") : QString()),
            [module, small](const QString& path) {
                auto w = window(module, small ? MainWindow::kMinimumSize : MainWindow::kDefaultSize);
                showOffscreen(*w);
                // The speed screen counts what starts on its own once the
                // model has listed it.
                if (module == Module::Speed)
                    Q_UNUSED(waitUntil([] { return world().model().launchScanned(); }));
                settleEvents();
                return saveShot(*w, path);
            }};
}

// The sidebar alone at a height: 900 (normal), 700 (tight), 480 (scrolls).
GalleryPage sidebarPage(const QString& state, int height, Module module, bool badges)
{
    // The lambda captures state, height, module and badges by copy, so it stays valid after
    // sidebarPage returns.
    return {QStringLiteral("sidebar-") + state, [=](const QString& path) {
                followLanguage();
                world().model().setModule(module);
                // The frame owns the sidebar as its child, so both are destroyed when the lambda
                // returns.
                QWidget frame;
                frame.resize(Sidebar::kWidth, height);
                auto* sidebar = new Sidebar(world().model(), &frame);
                sidebar->resize(Sidebar::kWidth, height);
                // Without badges, every world module's row has its badge cleared, whatever the
                // model put there.
                if (!badges) {
                    for (const Module m : Module::worlds())
                        sidebar->row(m)->setBadge(std::nullopt);
                }
                return showAndSave(frame, path);
            }};
}

// The toasts are painted straight onto a Canvas with ToastView::paint instead of being shown as
// widgets, so all three fit on one picture.
GalleryPage toastsPage()
{
    return {QStringLiteral("shell-toasts"), [](const QString& path) {
                followLanguage();
                Canvas c(360, Text::pick("Toasts", "Avisos"),
                         Text::pick("Success, info, and a long text cut after two lines",
                                    "Éxito, información y un texto largo cortado tras dos líneas"));
                const QList<std::pair<Toast::Tone, QString>> toasts{
                    {Toast::Tone::Success, Text::pick("1.2 GB moved to the quarantine", "1,2 GB movidos a la cuarentena")},
                    {Toast::Tone::Info, Text::pick("Nothing to clean right now", "Nada que limpiar ahora mismo")},
                    {Toast::Tone::Success,
                     Text::pick("Moved 14 files to the quarantine. They stay there for 7 days, so you can put any of "
                                "them back if you change your mind later on.",
                                "Se movieron 14 archivos a la cuarentena. Se quedan allí 7 días, así que puedes "
                                "devolver cualquiera si cambias de opinión más adelante, sin prisa ninguna.")},
                };
                double y = c.y() + 10;
                for (const auto& [tone, text] : toasts) {
                    Toast toast;
                    toast.tone = tone;
                    toast.text = text;
                    ToastView view(toast, {});
                    // The size hint includes kMargin on every side, so twice the margin is taken
                    // off each dimension to leave only the capsule's own size.
                    const QSize size = view.sizeHint() - QSize(2 * ToastView::kMargin, 2 * ToastView::kMargin);
                    // The capsule is centred horizontally on the canvas, e.g. a 300-wide capsule
                    // on a 1000-wide canvas starts at x 350.
                    const QRectF capsule((Canvas::kWidth - size.width()) / 2.0, y, size.width(), size.height());
                    ToastView::paint(c.painter(), capsule, toast, view.lines());
                    // The next toast starts 26 below the bottom of this one.
                    y += size.height() + 26;
                }
                return c.save(path);
            }};
}

// Only "alert" sets a message; any other state sets a pending move of a single line, which the
// window shows as its sheet.
GalleryPage overlaysPage(const QString& state)
{
    return {QStringLiteral("shell-") + state, [state](const QString& path) {
                auto w = window(Module::Cleanup);
                // The attribute lets the window be shown, so it lays out and receives events,
                // without appearing on screen.
                w->setAttribute(Qt::WA_DontShowOnScreen);
                w->show();
                // Events are settled once after the window opens and again after the model change,
                // so the overlay appears over a window that is already laid out.
                settleEvents();
                if (state == QStringLiteral("alert")) {
                    world().model().setMessage(Text::pick(
                        "Some files could not be moved because they are open in another app. Close it and try again.",
                        "Algunos archivos no se pudieron mover porque están abiertos en otra app. Ciérrala e "
                        "inténtalo de nuevo."));
                } else {
                    world().model().setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}));
                }
                settleEvents();
                const bool ok = showAndSave(*w, path);
                // The world model is shared with later pages, so its overlays, message and pending
                // move are cleared before returning.
                w->overlays()->dismissAll();
                world().model().setMessage(std::nullopt);
                world().model().setPendingMove(std::nullopt);
                return ok;
            }};
}

GalleryPage flightPage()
{
    return {QStringLiteral("shell-flight"), [](const QString& path) {
                auto w = window(Module::Cleanup);
                w->setAttribute(Qt::WA_DontShowOnScreen);
                w->show();
                settleEvents();
                QImage image = shotImage(*w);
                QPainter painter(&image);
                // The chip's end point sits 26 in from the Quarantine row's left edge, at the
                // row's vertical centre.
                const QRect row = w->root()->sidebar()->rowRect(Module::Quarantine);
                FlightLayer::paintChip(painter, 1'250'000'000, QPointF(760, 520),
                                       QPointF(row.left() + 26, row.center().y()), 0.5);
                // The painter is ended before saving, so everything drawn is in the image when it
                // is written.
                painter.end();
                return image.save(path, "PNG");
            }};
}

GalleryPage trayPage(const QString& state, bool battery)
{
    // The state only names the page; battery alone decides which files exist under the temporary
    // /proc and /sys that the panel reads through KernelMounts.
    return {QStringLiteral("tray-") + state, [battery](const QString& path) {
                followLanguage();
                QTemporaryDir roots;
                // Parent folders are made first. A file that cannot be opened is simply left
                // missing, with no error reported.
                const auto put = [&roots](const QString& relative, const QByteArray& text) {
                    QDir().mkpath(QFileInfo(roots.filePath(relative)).absolutePath());
                    QFile file(roots.filePath(relative));
                    if (file.open(QIODevice::WriteOnly))
                        file.write(text);
                };
                // The memory figures give 16,000,000 kB in total, of which 6,200,000 kB are
                // available.
                put(QStringLiteral("proc/meminfo"), "MemTotal: 16000000 kB\nMemAvailable: 6200000 kB\n");
                put(QStringLiteral("proc/stat"), "cpu  100 0 100 800 0 0 0 0 0 0\n");
                if (battery) {
                    put(QStringLiteral("sys/class/power_supply/BAT0/type"), "Battery\n");
                    put(QStringLiteral("sys/class/power_supply/BAT0/capacity"), "53\n");
                    put(QStringLiteral("sys/class/power_supply/BAT0/status"), "Charging\n");
                } else {
                    // Without a battery, the power_supply folder exists but holds no supply.
                    QDir().mkpath(roots.filePath(QStringLiteral("sys/class/power_supply")));
                }
                TrayPanel panel(world().model(),
                                KernelMounts{roots.filePath(QStringLiteral("proc")), roots.filePath(QStringLiteral("sys"))},
                                false);
                return showAndSave(panel, path);
            }};
}

GalleryPage avatarsPage()
{
    return {QStringLiteral("shell-avatars"), [](const QString& path) {
                Canvas c(260, Text::pick("Avatars", "Avatares"),
                         Text::pick("Initials, the blank name's sparkles, and the five colours",
                                    "Iniciales, los destellos del nombre vacío y los cinco colores"));
                // The names cover an accented capital, a blank name, an accented lowercase start,
                // ß and markup text. names.value(i) returns an empty string for any index past the
                // fifth name.
                const QStringList names{QStringLiteral("Lucía"), QString(), QStringLiteral("élan"),
                                        QStringLiteral("ßen"), QStringLiteral("<b>x</b>")};
                const QList<GradientPair>& palette = Prefs::avatarColors();
                double x = Canvas::kMargin;
                for (qsizetype i = 0; i < palette.size(); ++i) {
                    const QList<QColor> colors{Brand::toColor(palette.at(i)[0]), Brand::toColor(palette.at(i)[1])};
                    Avatar::paint(c.painter(), QRectF(x, c.y() + 20, 72, 72), names.value(i), colors);
                    // The small avatar is centred level with the large one: the large spans y+20
                    // to y+92 and the small y+41 to y+71, so both centre on y+56.
                    Avatar::paint(c.painter(), QRectF(x + 90, c.y() + 41, 30, 30), names.value(i), colors);
                    x += 200;
                }
                return c.save(path);
            }};
}

// The page shows three gauges: the fixture's real volume, a volume of zero size, and one reporting
// more free space than its total.
GalleryPage diskPage()
{
    return {QStringLiteral("sidebar-disk"), [](const QString& path) {
                followLanguage();
                QWidget frame;
                // The frame is 222 high. The gauges start at y 6, 78 and 150, each 62 high and
                // inset 12 on both sides.
                frame.resize(Sidebar::kWidth, 3 * 74);
                int y = 6;
                for (const Volume::Space space :
                     {Volume::Space{FixtureWorld::kVolumeTotal, FixtureWorld::kVolumeFree}, Volume::Space{0, 0},
                      Volume::Space{100'000'000'000, 250'000'000'000}}) {
                    auto* disk = new DiskMini(&frame);
                    disk->setGeometry(12, y, Sidebar::kWidth - 24, 62);
                    disk->setSpace(space);
                    y += 72;
                }
                // The frame is captured without being shown on screen.
                frame.setAttribute(Qt::WA_DontShowOnScreen);
                return saveShot(frame, path);
            }};
}

} // namespace

// Both pointers are reset, destroying the shared world and the last window's machine.
void releaseShellPages()
{
    fixture.reset();
    machine.reset();
}

// The page list runs each module's default window, then each module's smallest window, then the
// sidebar variants, the disk gauges, toasts, both overlays, the flight, the two tray panels and
// the avatars. Nothing is drawn until a page's function is called.
QList<GalleryPage> shellPages()
{
    QList<GalleryPage> pages;
    for (const Module module : Module::allCases())
        pages.append(windowPage(module));
    for (const Module module : Module::allCases())
        pages.append(windowPage(module, true));
    pages.append(sidebarPage(QStringLiteral("normal"), 900, Module::Quarantine, true));
    pages.append(sidebarPage(QStringLiteral("tight"), 700, Module::OneTap, true));
    pages.append(sidebarPage(QStringLiteral("scrolling"), 480, Module::OneTap, false));
    pages.append(sidebarPage(QStringLiteral("profile"), 900, Module::Settings, false));
    pages.append(diskPage());
    pages.append(toastsPage());
    pages.append(overlaysPage(QStringLiteral("alert")));
    pages.append(overlaysPage(QStringLiteral("sheet")));
    pages.append(flightPage());
    pages.append(trayPage(QStringLiteral("battery"), true));
    pages.append(trayPage(QStringLiteral("desktop"), false));
    pages.append(avatarsPage());
    return pages;
}
