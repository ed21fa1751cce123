// The apps screen over the app's own reading of the machine (no list made
// up for it), and the texts that tell what uninstalling does with each kind
// of app.
#include "design/components/fit_label.h"
#include "engine/apps/app_removal.h"
#include "engine/prefs/date_text.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/machine_root.h"
#include "screens/apps/apps_view.h"
#include "screens/apps/uninstall_sheet.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"
#include "support/uitest.h"
#include "support/waits.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <optional>

namespace {

// Short UTF-8 to QString conversion; the expected texts hold non-ASCII characters such as the
// middle dot and accented letters.
QString s(const char* text) { return QString::fromUtf8(text); }

class AppsReading : public UiTest {
protected:
    // XDG_DATA_DIRS is saved and cleared for each test so the outer environment's value does not
    // reach the read; std::optional keeps unset apart from set-to-empty, so TearDown restores only
    // a variable that was there.
    void SetUp() override
    {
        UiTest::SetUp();
        if (qEnvironmentVariableIsSet("XDG_DATA_DIRS"))
            m_dataDirs = qgetenv("XDG_DATA_DIRS");
        qunsetenv("XDG_DATA_DIRS");
    }
    void TearDown() override
    {
        if (m_dataDirs)
            qputenv("XDG_DATA_DIRS", *m_dataDirs);
        UiTest::TearDown();
    }
    std::optional<QByteArray> m_dataDirs;
};

// Seconds since the epoch as text, the unit that the last-seen attributes in the record of use are
// written in.
QByteArray seconds(const QDateTime& when) { return QByteArray::number(when.toSecsSinceEpoch()); }

// Three apps of the user's own, two of them in GNOME Shell's record of use:
// the rows and the counts read the dates the desktop keeps.
TEST_F(AppsReading, TheDesktopsRecordOfUseReachesTheRowsAndTheCounts)
{
    // Now is rebuilt from whole seconds so the dates written to the seconds-only state file match
    // the injected clock exactly when days are counted back.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    TempTree home;
    TempTree machine;
    const QByteArray h = home.root().toUtf8();
    // Builds a minimal desktop entry whose Exec points into the temporary home's bin folder.
    const auto entry = [&](const char* name, const char* program) {
        return "[Desktop Entry]\nType=Application\nName=" + QByteArray(name) + "\nExec=" + h + "/bin/" + program + "\n";
    };
    // gimp and vlc get real program files of 30,000 and 20,000 bytes; notes points at a program
    // that is never created, yet three rows are still expected.
    home.sized(s("bin/gimp"), 30'000)
        .sized(s("bin/vlc"), 20'000)
        .file(s(".local/share/applications/gimp.desktop"), entry("GIMP", "gimp"))
        .file(s(".local/share/applications/vlc.desktop"), entry("VLC", "vlc"))
        .file(s(".local/share/applications/notes.desktop"), entry("Notes", "notes-is-gone"))
        .file(s(".local/share/gnome-shell/application_state"),
              "<?xml version=\"1.0\"?>\n<application-state>\n  <context id=\"\">\n"
              "    <application id=\"gimp.desktop\" score=\"4\" last-seen=\"" + seconds(now.addDays(-3)) + "\"/>\n"
              "    <application id=\"vlc.desktop\" score=\"1\" last-seen=\"" + seconds(now.addDays(-140)) + "\"/>\n"
              "  </context>\n</application-state>\n");
    // Both scopes redirect the home and the machine root to the temporary trees for as long as
    // they live, so the model reads these trees instead of the real ones.
    const ScopedHome scopedHome(home.root());
    const MachineRoot::Scoped root(machine.root());

    AppModel::Environment env;
    env.defaults = m_defaults;
    env.quarantineRoot = machine.path(s("quarantine"));
    // The injected clock returns the same now the fixture dates were computed from, so the text
    // for three days back is exact.
    env.clock = [now] { return now; };
    AppModel model(env);
    QWidget window;
    window.resize(1000, 780);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    AppsView view(model, &window);
    view.resize(window.size());
    window.show();
    const QFuture<void> loaded = model.loadApps();
    // loadApps runs asynchronously; the test polls until its future finishes, with a longer limit
    // than the default.
    ASSERT_TRUE(Waits::until([&] { return loaded.isFinished(); }, 10'000));
    ASSERT_EQ(view.rowPaths().size(), 3);

    const auto usedText = [&](const char* id) {
        QWidget* row = view.row(home.path(s(".local/share/applications/") + s(id) + s(".desktop")));
        const FitLabel* label = row ? row->findChild<FitLabel*>(s("appLastUsed")) : nullptr;
        return label ? label->text() : s("(no row)");
    };
    EXPECT_EQ(usedText("gimp"), s("Opened 3 days ago"));
    // At 140 days the wording comes from DateText::relative, so the expectation is built from it
    // rather than from a fixed string.
    EXPECT_EQ(usedText("vlc"), s("Opened ") + DateText::relative(now.addDays(-140), now));
    EXPECT_EQ(usedText("notes"), s("No record of use"));
    // Of the three apps only vlc, last seen 140 days ago, counts as unused; notes has no date and
    // is not counted.
    EXPECT_EQ(view.pillText(), s("3 apps · 1 unused"));
}

// Builds an app of one origin with a made-up url; only a package app gets a package name, equal to
// its own name.
InstalledApp ofKind(InstalledApp::Origin origin, const char* name)
{
    InstalledApp app;
    app.name = s(name);
    app.url = s("/somewhere/") + app.name;
    app.origin = origin;
    app.package = origin == InstalledApp::Origin::package ? app.name : QString();
    return app;
}

// What the screen says uninstalling does, by the kinds of apps it offers:
// the Trash is named for the apps it takes whole, and never as the place a
// package, a Snap or a Flatpak goes.
TEST_F(AppsReading, TheScreenSaysWhatHappensToTheKindsOfAppsItOffers)
{
    using Origin = InstalledApp::Origin;
    const InstalledApp appImage = ofKind(Origin::appImage, "Tool");
    const InstalledApp own = ofKind(Origin::local, "Notes");
    const InstalledApp package = ofKind(Origin::package, "gimp");
    const InstalledApp snap = ofKind(Origin::snap, "player");
    const InstalledApp systemFlatpak = ofKind(Origin::systemFlatpak, "Maps");
    const InstalledApp userFlatpak = ofKind(Origin::userFlatpak, "Draw");
    InstalledApp base = ofKind(Origin::package, "sysmon");
    // A package app marked isApple stands for a base-system app, which the screen does not offer
    // for uninstalling.
    base.isApple = true;
    const QString trash = s("Uninstall without leftovers and find the apps you no longer open. Everything goes to the "
                            "Trash: changed your mind? Take it out of there.");
    const QString bySystem = s("Uninstall without leftovers and find the apps you no longer open. The system's own tools "
                               "remove each app; only the leftovers you choose go to the Trash.");
    const QString mixed = s("Uninstall without leftovers and find the apps you no longer open. What you added yourself "
                            "goes to the Trash; packages, Snaps and Flatpaks are removed by the system's own tools, and "
                            "only the leftovers you choose go to the Trash.");
    struct Case {
        const char* name;
        QList<InstalledApp> apps;
        QString expected;
    };
    // Traced: with no apps the mixed text shows; AppImages and own apps give the Trash text; the
    // isApple package is left out, so that case is still Trash-only; only system-managed kinds
    // give the system-tools text; any mix gives the mixed text.
    const Case cases[] = {
        {"not read yet", {}, mixed},
        {"AppImages and own apps", {appImage, own}, trash},
        {"the base system's apps are not offered", {appImage, base}, trash},
        {"packages, Snaps and Flatpaks", {package, snap, systemFlatpak, userFlatpak}, bySystem},
        {"a package beside an AppImage", {package, appImage}, mixed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppsView::explanation(c.apps), c.expected) << c.name;

    // Spanish is checked for one Trash-only case and one system-removed case, then turned off so
    // the checks after it read English.
    setSpanish(true);
    EXPECT_EQ(AppsView::explanation({appImage}),
              s("Desinstala sin dejar restos y descubre las apps que ya no abres. Todo va a la Papelera: si te "
                "arrepientes, lo sacas de ahí."));
    EXPECT_EQ(AppsView::explanation({snap}),
              s("Desinstala sin dejar restos y descubre las apps que ya no abres. Las herramientas del propio sistema "
                "quitan cada app; solo los restos que elijas van a la Papelera."));
    setSpanish(false);

    // The sheet's note: only what the Trash takes whole says everything
    // goes there; what the system removes says only the marked leftovers do.
    for (const InstalledApp& app : {package, snap, systemFlatpak, userFlatpak}) {
        // AppRemoval::wayOf maps each system-managed app to its removal way, and the note is read
        // by way, not by app.
        const QString note = UninstallSheet::footNote(AppRemoval::wayOf(app));
        EXPECT_FALSE(note.contains(s("Everything goes to the Trash"))) << app.name.toStdString();
        EXPECT_TRUE(note.contains(s("leftovers you mark go to the Trash"))) << app.name.toStdString();
    }
    for (const InstalledApp& app : {appImage, own})
        EXPECT_EQ(UninstallSheet::footNote(app), s("Everything goes to the Trash: changed your mind? Take it out of there."));
    EXPECT_EQ(UninstallSheet::footNote(base), s("Nothing of it is removed from here."))
        << "the base system's app is not removed at all";
    // For a package app, the note taken from the app equals the note taken from its way.
    EXPECT_EQ(UninstallSheet::footNote(package), UninstallSheet::footNote(AppRemoval::Way::package));

    // Once the plan is in: a removal that can't run removes nothing, in
    // both languages; one that can keeps the way's note.
    AppRemoval::Plan unreachable;
    unreachable.way = AppRemoval::Way::package;
    // Only possible = false decides the note here: the command in this plan and the dependents in
    // the next one do not change it.
    unreachable.possible = false;
    unreachable.command = s("sudo apt remove gimp");
    AppRemoval::Plan needed;
    needed.way = AppRemoval::Way::package;
    needed.possible = false;
    needed.dependents = {s("gimp-plugin-registry")};
    // A plan left at its defaults apart from the way; its note must equal the way's own note.
    AppRemoval::Plan ready;
    ready.way = AppRemoval::Way::package;
    for (const bool spanish : {false, true}) {
        setSpanish(spanish);
        const QString nothing = spanish ? s("Desde aquí no se quita nada de ella.") : s("Nothing of it is removed from here.");
        EXPECT_EQ(UninstallSheet::footNote(package, unreachable), nothing);
        EXPECT_EQ(UninstallSheet::footNote(package, needed), nothing);
        EXPECT_EQ(UninstallSheet::footNote(package, ready), UninstallSheet::footNote(AppRemoval::Way::package));
    }
    setSpanish(false);
}

} // namespace
