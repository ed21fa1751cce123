// The home screen's pictures: each state of the real screen over a
// FixtureWorld, in the screen area of the default and the smallest window,
// and a sheet of its pieces on the home world's colours.
#include "gallery_pages.h"

#include "canvas.h"
#include "fixture_world.h"
#include "kit_sheet.h"
#include "screen_shots.h"

#include "design/components/home_pieces.h"
#include "design/components/robot_scene.h"
#include "design/components/world_header.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "screens/home/one_tap_view.h"
#include "shell/main_window.h"
#include "shell/sidebar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFuture>
#include <QtGui/QImage>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// The screen area beside the sidebar in a window of `window`.
QSize screenArea(QSize window) { return {window.width() - Sidebar::kWidth, window.height()}; }

// homePage reads the state twice: first to prepare the world before the view exists, then to drive
// the view once it is shown.
enum class State {
    Before,
    BeforeName,
    BeforeNothingWaiting,
    BeforeActivity,
    Scanning,
    Found,
    Counting,
    Detail,
    Surprised,
    Dashboard,
    DashboardCards,
    DashboardActivity,
    NothingFound,
    Blocked,
};

// The pages of the dashboard's cards scroll the first card to the top.
void scrollToCards(OneTapView& view)
{
    // Events are processed first so the layout has placed the card before its position is mapped.
    // The scroll leaves 20 px above the card, and nothing happens if either widget is not found.
    QCoreApplication::processEvents();
    auto* scroll = view.findChild<QScrollArea*>();
    auto* card = view.findChild<QWidget*>(QStringLiteral("recoverable"));
    if (scroll && card)
        scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 20);
}

// Plays the reveal after a scan on the page's clock and stops `atMs` into it.
bool revealAt(OneTapView& view, qint64 atMs)
{
    // Turns off the instant override so the reveal actually animates; homePage sets the override
    // back to true after rendering.
    MotionGate::instance().setInstantOverride(false);
    view.scanAll();
    // ok carries waitUntil's result, and the motion is then played to atMs on the page's clock.
    const bool ok = waitUntil([&] { return !view.busy(); });
    playMotion(atMs);
    return ok;
}

// The pages that show the latest cleanups scroll down to them.
void scrollToEnd(OneTapView& view)
{
    QCoreApplication::processEvents();
    // Scrolls to the very bottom, where the latest cleanups are.
    if (auto* scroll = view.findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

GalleryPage homePage(const QString& name, State state, QSize window)
{
    return {QStringLiteral("home-") + name, [=](const QString& path) {
                const QString language = Text::isSpanish() ? QStringLiteral("es") : QStringLiteral("en");
                // Each home page builds its own world, so one page's purge, activity or blocked
                // folders never reach another page.
                FixtureWorld world;
                world.defaults().set(Prefs::Key::language, language);
                // Only the BeforeName state has a stored name.
                world.model().setProfileName(state == State::BeforeName ? QStringLiteral("Ana") : QString());
                bool ok = true;
                // Waits both for the purge to finish and for the model to report an empty
                // quarantine before the view is made.
                if (state == State::BeforeNothingWaiting) {
                    // Emptying the quarantine is itself a cleanup of today.
                    QFuture<void> purged = world.model().purgeAll();
                    ok = waitUntil([&] { return purged.isFinished() && world.model().quarantined() == 0; });
                }
                if (state == State::BeforeActivity || state == State::DashboardActivity)
                    world.recordActivity(4);
                if (state == State::NothingFound)
                    world.findNothing();
                // Both folders are under the world's own home.
                if (state == State::Blocked)
                    world.blockFolders({world.home() + QStringLiteral("/Documents"),
                                        world.home() + QStringLiteral("/Pictures")});
                if (state == State::Surprised)
                    world.inflateJunk(1'200'000'000);
                // A screen made after a scan shows its final dashboard at once.
                if (state == State::Dashboard || state == State::DashboardCards || state == State::DashboardActivity
                    || state == State::NothingFound || state == State::Blocked)
                    world.scanAll();
                OneTapView view(world.model());
                view.resize(screenArea(window));
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.show();
                switch (state) {
                case State::Scanning:
                    // Scans are held at 37 %, and the page waits until progress reaches that
                    // point, so the picture catches the scan midway.
                    world.holdScans(0.37);
                    view.scanAll();
                    ok = waitUntil([&] { return world.model().progress() >= 0.37; });
                    break;
                case State::Found:
                    // The last moment before the number: the intro's fade is over.
                    ok = revealAt(view, 460);
                    break;
                case State::Counting:
                    ok = revealAt(view, 900);
                    break;
                case State::Detail:
                    ok = revealAt(view, 1250);
                    break;
                case State::Surprised:
                    // The cards are in; the mascot is surprised until 2.75 s.
                    ok = revealAt(view, 2400);
                    break;
                case State::BeforeActivity:
                case State::DashboardActivity:
                    scrollToEnd(view);
                    break;
                case State::DashboardCards:
                    scrollToCards(view);
                    break;
                default:
                    break;
                }
                // The view is rendered even if an earlier wait failed; && ok keeps that failure in
                // the page's result.
                ok = Canvas::renderWidget(view).save(path, "PNG") && ok;
                // Set on every page, including those that never called revealAt.
                MotionGate::instance().setInstantOverride(true);
                return ok;
            }};
}

GalleryPage piecesPage()
{
    return {QStringLiteral("home-pieces"), [](const QString& path) {
                KitSheet sheet(Text::pick("Home pieces", "Piezas de inicio"),
                               Text::pick("Hero button in its four looks, checklist rows, glass tiles, the robot "
                                          "scene, the trust card and the latest cleanups",
                                          "Botón principal en sus cuatro aspectos, filas de la lista, baldosas de "
                                          "vidrio, la escena del robot, la tarjeta de confianza y las últimas "
                                          "limpiezas"));
                // The white pieces sit on the home world's backdrop, as on the screen.
                auto* stage = new QWidget;
                // The backdrop and the content share grid cell (0, 0), so the content sits on top
                // of the backdrop.
                stage->setFixedSize(1084, 420);
                auto* grid = new QGridLayout(stage);
                grid->setContentsMargins(0, 0, 0, 0);
                grid->addWidget(new WorldBackdrop(World::of(Module::OneTap), 28), 0, 0);
                auto* content = new QWidget;
                auto* columns = new QHBoxLayout(content);
                columns->setContentsMargins(24, 24, 24, 24);
                auto* left = new QVBoxLayout;
                left->setSpacing(4);
                left->addWidget(new HeroButton(Text::pick("Analyze my computer", "Analizar mi equipo"),
                                               QStringLiteral("magnifyingglass"), false, true));
                left->addWidget(new HeroButton(Text::pick("Scan again", "Analizar de nuevo"),
                                               QStringLiteral("arrow.clockwise"), false, false));
                left->addWidget(new HeroButton(Text::pick("Analyzing…", "Analizando…"), QStringLiteral("rays"), true,
                                               true));
                auto* hovered = new HeroButton(Text::pick("Review and choose", "Revisar y elegir"),
                                               QStringLiteral("sparkles"), false, true);
                hovered->setHovered(true);
                left->addWidget(hovered);
                left->addWidget(new StepRow(Text::pick("Caches, logs and leftovers", "Cachés, registros y restos"),
                                            ScanStep::Done, Text::bytes(1'200'000'000)));
                left->addWidget(new StepRow(Text::pick("Duplicate and huge files", "Archivos repetidos y gigantes"),
                                            ScanStep::Running, Text::pick("Comparing…", "Comparando…")));
                left->addWidget(
                    new StepRow(Text::pick("Your apps", "Tus apps"), ScanStep::Waiting, QStringLiteral("hidden")));
                left->addStretch(1);
                columns->addLayout(left, 1);
                auto* tiles = new QVBoxLayout;
                tiles->addWidget(new GlassTile(QStringLiteral("photo.fill"), 58));
                tiles->addWidget(new GlassTile(QStringLiteral("folder.fill"), 66));
                tiles->addWidget(new GlassTile(QStringLiteral("app.dashed"), 50));
                tiles->addStretch(1);
                columns->addLayout(tiles);
                columns->addWidget(new RobotScene(EyeMood::Happy, true, 0), 0, Qt::AlignVCenter);
                grid->addWidget(content, 0, 0);
                sheet.section(Text::pick("On the hero", "Sobre la cabecera"));
                sheet.add(stage);
                sheet.section(Text::pick("Below it", "Debajo"));
                QHBoxLayout* row = sheet.row(18);
                // A card with a figure next to one with zero.
                auto* trust = new TrustCard(2'300'000'000, [] {});
                trust->setFixedWidth(520);
                row->addWidget(trust);
                auto* none = new TrustCard(0, [] {});
                none->setFixedWidth(520);
                row->addWidget(none);
                QHBoxLayout* cleanups = sheet.row(18);
                // A fixed date keeps the pictures the same from run to run. Entries go back two
                // days at a time with 400 MB × (i + 1) each: i = 3 is six days earlier with 1.6
                // GB.
                const QDate today(2026, 3, 14);
                QList<ActivityLog::Day> days;
                for (int i = 0; i < 4; ++i)
                    days.append({today.addDays(-i * 2).toString(Qt::ISODate), 400'000'000LL * (i + 1)});
                auto* latest = new LatestCleanups(days, today, [] {});
                latest->setFixedWidth(520);
                cleanups->addWidget(latest);
                // An empty list, shown beside the filled one.
                auto* empty = new LatestCleanups({}, today, [] {});
                empty->setFixedWidth(520);
                cleanups->addWidget(empty);
                return sheet.render(path);
            }};
}

} // namespace

QList<GalleryPage> homePages()
{
    QList<GalleryPage> pages;
    // The eight states in the loop are made at both window sizes, the smaller one with a "-small"
    // suffix; the pages after the loop are made at the default size only.
    for (const auto& [suffix, window] : {std::pair{QString(), MainWindow::kDefaultSize},
                                         std::pair{QStringLiteral("-small"), MainWindow::kMinimumSize}}) {
        pages.append(homePage(QStringLiteral("before") + suffix, State::Before, window));
        pages.append(homePage(QStringLiteral("before-name") + suffix, State::BeforeName, window));
        pages.append(homePage(QStringLiteral("scanning") + suffix, State::Scanning, window));
        pages.append(homePage(QStringLiteral("counting") + suffix, State::Counting, window));
        pages.append(homePage(QStringLiteral("dashboard") + suffix, State::Dashboard, window));
        pages.append(homePage(QStringLiteral("blocked") + suffix, State::Blocked, window));
        pages.append(homePage(QStringLiteral("dashboard-cards") + suffix, State::DashboardCards, window));
        pages.append(homePage(QStringLiteral("dashboard-activity") + suffix, State::DashboardActivity, window));
    }
    pages.append(homePage(QStringLiteral("before-nothing-waiting"), State::BeforeNothingWaiting,
                          MainWindow::kDefaultSize));
    pages.append(homePage(QStringLiteral("before-activity"), State::BeforeActivity, MainWindow::kDefaultSize));
    pages.append(homePage(QStringLiteral("found"), State::Found, MainWindow::kDefaultSize));
    pages.append(homePage(QStringLiteral("detail"), State::Detail, MainWindow::kDefaultSize));
    pages.append(homePage(QStringLiteral("surprised"), State::Surprised, MainWindow::kDefaultSize));
    pages.append(homePage(QStringLiteral("nothing-found"), State::NothingFound, MainWindow::kDefaultSize));
    pages.append(piecesPage());
    return pages;
}
