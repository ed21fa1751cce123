// The settings screen's pictures: the profile without and with a name, a long
// Spanish name, no figures yet, notices blocked, the quarantine full and
// empty, both confirmations, and a sheet of the rows on their own.
#include "gallery_pages.h"
#include "model/app_environment.h"
#include "screen_shots.h"

#include "fixture_world.h"

#include "design/components/overlay_host.h"
#include "design/components/settings_rows.h"
#include "design/components/status_chip.h"
#include "design/components/switch.h"
#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "screens/settings/settings_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Window size for every settings page; the full pages only grow taller than this.
const QSize kScreen(916, 780);

std::unique_ptr<FixtureWorld> fixture;

FixtureWorld& world() { return pageWorld(fixture); }

// The profile the page shows, written before the screen is built.
struct Profile {
    QString name;
    int color = 0;
    // True writes a first launch 200 days before the world's moment; false removes that key.
    bool since = true;
    // False removes the activity key; true leaves whatever is stored.
    bool activity = true;
};

// A default Profile empties the name, sets colour 0 and writes the first launch again, which is
// how profilePage puts the world back after its shot.
void store(FixtureWorld& w, const Profile& profile)
{
    Defaults& d = w.defaults();
    d.set(Prefs::Key::profileName, profile.name);
    d.set(Prefs::Key::profileColor, profile.color);
    // Stored as seconds since the epoch, held in a double.
    if (profile.since)
        d.set(Prefs::Key::firstLaunch, static_cast<double>(w.now().addDays(-200).toSecsSinceEpoch()));
    else
        d.remove(Prefs::Key::firstLaunch);
    if (!profile.activity)
        d.remove(Prefs::Key::activity);
}

// The screen over `model` in a window with its overlay, tall enough to show
// every group (`full`), or at the window's size with `click` pressed.
bool shoot(AppModel& model, const QString& path, bool full, const QString& click = {})
{
    QWidget frame;
    frame.resize(kScreen);
    auto* host = new OverlayHost(&frame);
    auto* view = new SettingsView(model, &frame);
    view->resize(kScreen);
    // The host was made before the view, so it is raised to be painted above it.
    host->raise();
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.show();
    settleEvents();
    if (full) {
        // The scroll area's content is asked its height at the screen's width; an answer of 0 or
        // less falls back to 2200 pixels, and the frame never gets shorter than 780.
        const int height = view->scrollArea()->widget()->heightForWidth(kScreen.width());
        frame.resize(kScreen.width(), std::max(kScreen.height(), height > 0 ? height : 2200));
        // Neither child is in a layout, so the view and the host follow the frame by hand.
        view->resize(frame.size());
        host->resize(frame.size());
        settleEvents();
    }
    if (!click.isEmpty()) {
        // Found by object name; when no such button exists the click is skipped and the picture
        // shows the plain screen.
        if (auto* button = view->findChild<QAbstractButton*>(click))
            button->click();
        settleEvents();
    }
    // The frame is already shown, so this settles again and saves.
    const bool ok = showAndSave(frame, path);
    // Closes whatever the click opened before the frame and its host are destroyed.
    host->dismissAll();
    return ok;
}

GalleryPage profilePage(const QString& state, Profile profile)
{
    return {QStringLiteral("settings-") + state, [state, profile](const QString& path) {
                FixtureWorld& w = world();
                store(w, profile);
                // Drawn at window size, with no button pressed.
                const bool ok = shoot(w.model(), path, false);
                store(w, {});
                return ok;
            }};
}

GalleryPage fullPage(const QString& state)
{
    return {QStringLiteral("settings-") + state, [state](const QString& path) {
                FixtureWorld& w = world();
                // The three full pages share one named profile.
                store(w, {QStringLiteral("Ana María"), 2});
                // full draws over the world's own model; empty and blocked build their own below.
                if (state == QStringLiteral("full"))
                    return shoot(w.model(), path, true);
                // Its own model: an empty quarantine, or notices the desktop refuses.
                QTemporaryDir dir;
                AppModel::Environment env;
                env.defaults = std::shared_ptr<Defaults>(&w.defaults(), [](Defaults*) {});
                // empty points at a folder inside a fresh temporary directory, which holds
                // nothing; blocked points at a folder reached from the world's home.
                env.quarantineRoot = state == QStringLiteral("empty") ? dir.filePath(QStringLiteral("Cuarentena"))
                                                                      : w.home() + QStringLiteral("/../data/Cuarentena");
                env.clock = [now = w.now()] { return now; };
                // Any request for notices is answered no at once.
                env.askNotices = [](const std::function<void(bool)>& answer) { answer(false); };
                AppModel model(env);
                // Lets the new model's queued events run before anything reads it.
                settleEvents();
                // Only blocked turns weekly reminders on, with askNotices already set to refuse.
                if (state == QStringLiteral("blocked"))
                    model.setRemindersWeekly(true);
                return shoot(model, path, true);
            }};
}

// `button` is the object name shoot searches for, pressed so the confirmation shows.
GalleryPage confirmPage(const QString& state, const QString& button)
{
    return {QStringLiteral("settings-") + state, [button](const QString& path) {
                FixtureWorld& w = world();
                store(w, {QStringLiteral("Ana"), 1});
                return shoot(w.model(), path, false, button);
            }};
}

//  a group with a long wrapping hint, the three chips in narrow rows, and
//  MiniStats at three widths
GalleryPage rowsPage()
{
    return {QStringLiteral("settings-rows"), [](const QString& path) {
                // Called only for its side effect: the world's store becomes the standard one in
                // the pass's language before any text is picked.
                world();
                QWidget frame;
                frame.resize(640, 640);
                auto* column = new QVBoxLayout(&frame);
                column->setContentsMargins(24, 24, 24, 24);
                column->setSpacing(18);
                auto* group = new SettingsGroup(Text::pick("A group", "Un grupo"));
                group->addRow(new SettingsRow(
                    QStringLiteral("wind"), Brand::cyan(), Text::pick("Ambient animations", "Animaciones de ambiente"),
                    Text::pick("A long hint that wraps onto as many lines as it needs, never cut, while the switch "
                               "on the right keeps its size and its place at the end of the row.",
                               "Una pista larga que ocupa todas las líneas que necesita, sin cortarse, mientras el "
                               "interruptor de la derecha conserva su tamaño y su sitio al final de la fila."),
                    new Switch));
                // One chip row for each state, on, off and unknown (an empty optional), each after
                // a divider.
                for (const std::optional<bool> on : {std::optional<bool>(true), std::optional<bool>(false),
                                                     std::optional<bool>()}) {
                    group->addRow(new RowDivider);
                    group->addRow(new SettingsRow(QStringLiteral("lock.fill"), StatusChip::color(on),
                                                  Text::pick("A protection with a rather long name",
                                                             "Una protección con un nombre bastante largo"),
                                                  {}, new StatusChip(on)));
                }
                // The group sits in a 300-pixel column, so the long hint and labels must wrap.
                auto* narrow = new QWidget;
                narrow->setFixedWidth(300);
                auto* narrowColumn = new QVBoxLayout(narrow);
                narrowColumn->setContentsMargins(0, 0, 0, 0);
                narrowColumn->addWidget(group);
                column->addWidget(narrow);
                auto* stats = new QHBoxLayout;
                stats->setSpacing(10);
                // The same stat at 180, 110 and 80 pixels wide.
                for (const int width : {180, 110, 80}) {
                    auto* stat = new MiniStat(Text::pick("12,345.6 GB", "12.345,6 GB"), Text::pick("freed", "liberados"),
                                              QStringLiteral("sparkles"));
                    stat->setFixedWidth(width);
                    stats->addWidget(stat);
                }
                // The stretch keeps the stats at their fixed widths on the left rather than spread
                // across the row.
                stats->addStretch(1);
                column->addLayout(stats);
                column->addStretch(1);
                return showAndSave(frame, path);
            }};
}

} // namespace

QList<GalleryPage> settingsPages()
{
    return {
        profilePage(QStringLiteral("noname"), {{}, 0, false}),
        profilePage(QStringLiteral("named"), {QStringLiteral("Ana María"), 4}),
        profilePage(QStringLiteral("longname"),
                    {QStringLiteral("María de los Ángeles Fernández-Villaverde y Castellanos"), 3}),
        profilePage(QStringLiteral("zero"), {QStringLiteral("Leo"), 1, true, false}),
        fullPage(QStringLiteral("full")),
        fullPage(QStringLiteral("empty")),
        fullPage(QStringLiteral("blocked")),
        confirmPage(QStringLiteral("confirm-empty"), QStringLiteral("empty")),
        confirmPage(QStringLiteral("confirm-erase"), QStringLiteral("erase")),
        rowsPage(),
    };
}

// Drops the world kept between pages; the next pageWorld call makes a new one.
void releaseSettingsPages() { fixture.reset(); }
