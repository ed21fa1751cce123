// The security screen's pages: the real screen over a model whose check
// answers with a made-up report through the model's seam.
#include "gallery_pages.h"

#include "model/app_environment.h"
#include "fixture_world.h"
#include "screen_shots.h"

#include "design/components/overlay_host.h"
#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "screens/security/security_groups.h"
#include "screens/security/security_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// The window and the view both take this size, the same one screenFrame gives a frame by default.
const QSize kScreen(916, 780);

// The world every security page in a pass draws over; pageWorld registers this slot, so the
// PageScope's end resets it, and releaseSecurityPages drops whatever is left.
std::unique_ptr<FixtureWorld> fixture;

// Each call goes through pageWorld, so this world's defaults become the standard store again, in
// the pass's language, even when another page's world was made in between.
FixtureWorld& world() { return pageWorld(fixture); }

// Every item built here runs at load; the optional program and the signer are moved in, and
// viaInterpreter is false unless asked for.
LaunchItem launch(const QString& plist, const QString& label, LaunchItem::Scope scope, std::optional<QString> program,
                  Signer signer, bool viaInterpreter = false)
{
    LaunchItem item;
    item.plist = plist;
    item.label = label;
    item.scope = scope;
    item.program = std::move(program);
    item.signer = std::move(signer);
    item.viaInterpreter = viaInterpreter;
    item.runsAtLoad = true;
    return item;
}

// Every group with something in it: protections on, off and unknown, start
// items of each verdict, apps with a broken signature, two installers.
SecurityReport everything()
{
    // Paths under the world's home follow wherever that home lies, so the report can only be built
    // once the world exists; that is why a Shot holds a function rather than a report.
    const QString home = world().home();
    const Signer vendor = Signer::developer(QStringLiteral("Example Software Ltd"), QStringLiteral("EXAMPLE"));
    const Signer debian = Signer::vendor(QStringLiteral("Debian GNU/Linux"));
    SecurityReport r;
    r.protections = {
        {Protection::Kind::gatekeeper, true, {}},  {Protection::Kind::sip, true, {}},
        {Protection::Kind::fileVault, false, {}},  {Protection::Kind::firewall, std::nullopt, {}},
        {Protection::Kind::updates, false, {}},    {Protection::Kind::xprotect, true, QStringLiteral("integrity")},
    };
    // Six items over the user, all-users and system scopes, unsigned, broken and signed; the first
    // has a label long enough not to fit its row.
    r.launchItems = {
        launch(QStringLiteral("/tmp/.hidden/agent.desktop"), QStringLiteral("com.example.helper.agent.with.a.very.long"
                                                                             ".label.that.does.not.fit"),
               LaunchItem::Scope::user, QStringLiteral("/tmp/.hidden/agent"), Signer::of(Signer::Kind::unsignedCode)),
        launch(home + QStringLiteral("/.config/autostart/backup.desktop"), QStringLiteral("Backup script"),
               // A script of the user's own: its path names the same folder
               // on every drawing, wherever the world's home lies.
               LaunchItem::Scope::user, QStringLiteral("/home/lucia/bin/backup.sh"),
               Signer::of(Signer::Kind::unsignedCode), true),
        launch(QStringLiteral("/etc/xdg/autostart/tracker-miner.desktop"), QStringLiteral("Tracker miner"),
               LaunchItem::Scope::allUsers, QStringLiteral("/usr/libexec/tracker-miner"),
               Signer::of(Signer::Kind::broken)),
        launch(home + QStringLiteral("/.config/autostart/sync-client.desktop"), QStringLiteral("Sync client"),
               LaunchItem::Scope::user, QStringLiteral("/opt/sync/sync-client"), vendor),
        launch(QStringLiteral("/etc/xdg/autostart/print-applet.desktop"), QStringLiteral("Print applet"),
               LaunchItem::Scope::allUsers, QStringLiteral("/usr/bin/print-applet"), debian),
        launch(QStringLiteral("/etc/systemd/system/multi-user.target.wants/backup-agent.service"),
               QStringLiteral("backup-agent.service"), LaunchItem::Scope::system, QStringLiteral("/opt/backup/agent"),
               vendor),
    };
    r.apps = {{QStringLiteral("/usr/share/applications/photo-editor.desktop"), Signer::of(Signer::Kind::broken), {}},
              {QStringLiteral("/usr/local/share/applications/Old Game.desktop"), Signer::of(Signer::Kind::unsignedCode), {}},
              {QStringLiteral("/usr/share/applications/notes.desktop"), debian, {}}};
    // The second download's name is 120 'x' characters before ".deb", and it has no origin
    // (nullopt), where the first names one.
    r.downloads = {{home + QStringLiteral("/Downloads/setup-tool.run"), Signer::of(Signer::Kind::unsignedCode),
                    QStringLiteral("downloads.example.org")},
                   {home + QStringLiteral("/Downloads/") + QString(120, QLatin1Char('x')) + QStringLiteral(".deb"),
                    Signer::of(Signer::Kind::unsignedCode), std::nullopt}};
    return r;
}

// Every protection from allKinds on, and a single start item signed by a developer.
SecurityReport allFine()
{
    SecurityReport r;
    for (const Protection::Kind kind : Protection::allKinds())
        r.protections.append({kind, true, {}});
    r.launchItems = {launch(QStringLiteral("/etc/xdg/autostart/print-applet.desktop"), QStringLiteral("Print applet"),
                            LaunchItem::Scope::allUsers, QStringLiteral("/usr/bin/print-applet"),
                            Signer::developer(QStringLiteral("Example Software Ltd"), QStringLiteral("E")))};
    return r;
}

// before starts no check; checking starts one and holds it open; after starts one and waits for it
// to finish.
enum class Moment { before, checking, after };

struct Shot {
    // Defaults to after, so a Shot that names no moment shows a finished check.
    Moment moment = Moment::after;
    // Made in the page, over the page's own world.
    std::function<SecurityReport()> report;
    // When set, the start-items group's disclosure is clicked before the picture.
    bool openSigned = false;
    int scroll = 0; // pixels down
};

bool shoot(const Shot& shot, const QString& path)
{
    FixtureWorld& w = world();
    QTemporaryDir dir;
    // The flag the fake check spins on: true from the start except for checking, so only that
    // page's check keeps running until the picture is saved.
    auto release = std::make_shared<std::atomic<bool>>(shot.moment != Moment::checking);
    AppModel::Environment env;
    // An empty deleter: the world owns the store, and the model only borrows it for the length of
    // shoot.
    env.defaults = std::shared_ptr<Defaults>(&w.defaults(), [](Defaults*) {});
    env.quarantineRoot = dir.filePath(QStringLiteral("Cuarentena"));
    // The world's moment is captured once, so every time the screen reads is the same on each
    // drawing.
    env.clock = [now = w.now()] { return now; };
    // The report is built here, on the page's thread and before the check starts, then copied into
    // the lambda; with no report function the check returns an empty report.
    env.checkSecurity = [release, report = shot.report ? shot.report() : SecurityReport{}](
                            const std::stop_token& stop) {
        // Polls every 2 ms until released or asked to stop, so a held check stays in progress
        // without a busy spin.
        while (!*release && !stop.stop_requested())
            QThread::msleep(2);
        return report;
    };
    AppModel model(env);
    if (shot.moment != Moment::before) {
        const QFuture<void> check = model.scanSecurity();
        if (shot.moment == Moment::after)
            Q_UNUSED(waitUntil([&] { return check.isFinished(); }));
    }
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(kScreen);
    new OverlayHost(&window);
    auto* view = new SecurityView(model, &window);
    view->resize(kScreen);
    window.show();
    settleEvents();
    // Clicked only after a settle, once the view has laid out the finished report's groups.
    if (shot.openSigned)
        view->startGroup()->disclosure()->click();
    settleEvents();
    // The scroll bar clamps a value past its end, so 100000 shows the bottom of the groups.
    if (shot.scroll > 0)
        view->scrollArea()->verticalScrollBar()->setValue(shot.scroll);
    settleEvents();
    // Saved before the release, so the checking picture catches the check still running.
    const bool ok = saveShot(window, path);
    *release = true;
    // The scan must end before the model, the window and the temporary folder are destroyed, since
    // the check runs off this thread.
    Q_UNUSED(waitUntil([&] { return !model.securityScanning(); }));
    return ok;
}

// Each page is named security-<state>; the shot is moved into a lambda that runs shoot with the
// path to write.
GalleryPage page(const QString& state, Shot shot)
{
    return {QStringLiteral("security-") + state,
            [shot = std::move(shot)](const QString& path) { return shoot(shot, path); }};
}

} // namespace

QList<GalleryPage> securityPages()
{
    Shot before{Moment::before, {}, false, 0};
    Shot checking{Moment::checking, {}, false, 0};
    Shot fine{Moment::after, allFine, false, 0};
    // The world's own report, built inside the page through the function.
    Shot unknown{Moment::after, [] { return world().securityReport(); }, false, 0};
    Shot groups{Moment::after, everything, true, 0};
    // Copies of groups, open as well, scrolled 700 pixels down and to the very end.
    Shot groupsLower = groups;
    groupsLower.scroll = 700;
    Shot groupsEnd = groups;
    groupsEnd.scroll = 100000;
    return {
        page(QStringLiteral("notchecked"), before),   page(QStringLiteral("checking"), checking),
        page(QStringLiteral("allfine"), fine),        page(QStringLiteral("allunknown"), unknown),
        page(QStringLiteral("groups"), groups),       page(QStringLiteral("groups2"), groupsLower),
        page(QStringLiteral("groups3"), groupsEnd),
    };
}

// Drops the world kept between pages; the next pageWorld call makes a new one.
void releaseSecurityPages() { fixture.reset(); }
