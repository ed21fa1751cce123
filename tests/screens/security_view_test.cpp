/*
 * Drives the security screen against a model whose security check is a test lambda. Each test
 * fills m_report, lets the check answer, and builds a SecurityView in an offscreen window that
 * also holds an overlay host. The gate can keep the check running, so the checking state can be
 * seen. Installers are real scripts written to Downloads and removed in TearDown. The tests follow
 * the state from not checked to checked, the turn-on buttons, the disclosure of signed start
 * items, and moving installers to quarantine by click or Space, with confirm and cancel.
 */
#include "shell/shell_fixture.h"

#include "design/components/buttons.h"
#include "design/components/overlay_host.h"
#include "design/components/settings_rows.h"
#include "design/components/status_chip.h"
#include "design/components/world_header.h"
#include "design/mascot/robot_view.h"
#include "platform/system_panes.h"
#include "screens/security/security_groups.h"
#include "screens/security/security_view.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

// A model whose security check answers with `m_report` (after `m_gate`
// opens, so a test can hold it running), over real installers in Downloads.
class SecurityViewTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir().mkpath(m_downloads);
        AppModel::Environment env;
        // The check waits in 2 ms steps until the gate opens or a stop is requested. It then
        // returns m_report as it stands at that moment, so a test may still fill the report after
        // starting the check, as long as it does so before opening the gate.
        env.checkSecurity = [this](const std::stop_token& stop) {
            while (!m_gate && !stop.stop_requested())
                QThread::msleep(2);
            return m_report;
        };
        m_model = makeModel(env);
        m_window = std::make_unique<QWidget>();
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->resize(916, 780);
        // The host is a child of the window; show() raises it above each view made after it.
        m_host = new OverlayHost(m_window.get());
    }
    // Opening the gate first lets a check that is still waiting return. The window, and with it
    // every view holding a reference to the model, is destroyed before the model.
    void TearDown() override
    {
        m_gate = true;
        m_window.reset();
        m_model.reset();
        // Removes the installers that a test did not move away itself.
        for (const QString& name : m_files)
            QFile::remove(name);
        ShellTest::TearDown();
    }

    // Writes a tiny shell script into Downloads and records it for cleanup. If the file cannot be
    // opened, the test fails, but the path is still returned.
    QString installer(const QString& name)
    {
        const QString path = m_downloads + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        m_files.append(path);
        return path;
    }

    // Each call builds a new view as a child of the window. A test deletes the earlier view when
    // it wants a fresh one.
    SecurityView* show()
    {
        auto* view = new SecurityView(*m_model, m_window.get());
        view->resize(m_window->size());
        m_window->show();
        m_host->raise();
        // Let the nested layouts settle, as the first frame would.
        QCoreApplication::processEvents();
        return view;
    }

    // Opens the gate and waits for the scan, so the report is already in the model when a view is
    // built afterwards. The first test opens the gate by hand instead, so it can watch the change
    // from checking to checked.
    void check()
    {
        m_gate = true;
        ASSERT_TRUE(await(m_model->scanSecurity()));
    }

    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<QWidget> m_window;
    OverlayHost* m_host = nullptr;
    SecurityReport m_report;
    std::atomic<bool> m_gate{false};
    QString m_downloads;
    QStringList m_files;
};

// Builds an all-users autostart item whose label is `name` and whose program is /usr/bin/`name`.
LaunchItem launch(const QString& name, Signer signer)
{
    LaunchItem item;
    item.plist = QStringLiteral("/etc/xdg/autostart/") + name + QStringLiteral(".desktop");
    item.label = name;
    item.scope = LaunchItem::Scope::allUsers;
    item.program = QStringLiteral("/usr/bin/") + name;
    item.signer = std::move(signer);
    item.runsAtLoad = true;
    return item;
}

TEST_F(SecurityViewTest, NotCheckedThenCheckingThenChecked)
{
    SecurityView* view = show();
    EXPECT_EQ(view->state(), SecurityView::State::notChecked);
    EXPECT_TRUE(view->pillText().isEmpty());
    EXPECT_TRUE(view->note()->isVisible());
    const auto start = view->stateWidget()->findChild<PrimaryButton*>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->title(), QStringLiteral("Check my computer"));

    // The gate is still closed, so the check holds: the state stays checking and nothing has
    // popped yet.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(view->state(), SecurityView::State::checking);
    EXPECT_TRUE(view->note()->isVisible());
    EXPECT_EQ(view->pops(), 0);

    // The report is filled only after the click. This works because the lambda reads m_report only
    // once the gate opens.
    m_report.protections = {Protection{Protection::Kind::gatekeeper, std::nullopt, {}}};
    m_gate = true;
    ASSERT_TRUE(Waits::until([&] { return m_model->securityDone(); }, 20000));
    EXPECT_EQ(view->state(), SecurityView::State::checked);
    // The count of pops goes from zero to one when the check ends.
    EXPECT_EQ(view->pops(), 1);
    EXPECT_EQ(view->pillText(), QStringLiteral("Nothing to review"));
    EXPECT_EQ(view->headline()->text(), QStringLiteral("All I could check is in order"));
    // The one unreadable protection makes the tone unknown even with no findings.
    EXPECT_EQ(view->shieldTone(), SecurityRows::Tone::unknown);
    EXPECT_TRUE(view->note()->isVisible());
    // Groups that are empty stay away; protections and start items are always there.
    EXPECT_TRUE(view->protectionsGroup()->isVisible());
    EXPECT_TRUE(view->startGroup()->isVisible());
    EXPECT_TRUE(view->startGroup()->showsAllClear());
    EXPECT_FALSE(view->appsGroup()->isVisible());
    EXPECT_FALSE(view->installersGroup()->isVisible());
}

TEST_F(SecurityViewTest, TurnOnOnlyWhereAPaneOpensAndNeverForSipOrXProtect)
{
    // Every kind is off, and one more unreadable Gatekeeper follows, which gives the seven rows
    // counted below.
    for (const Protection::Kind kind : Protection::allKinds())
        m_report.protections.append(Protection{kind, false, {}});
    m_report.protections.append(Protection{Protection::Kind::gatekeeper, std::nullopt, {}});
    check();
    SecurityView* plain = show();
    // With no scoped pane answer installed, no row offers to turn anything on.
    EXPECT_TRUE(plain->protectionsGroup()->turnOnKinds().isEmpty());
    delete plain;

    QList<SystemPanes::Pane> opened;
    // While these two live, every pane is reported as openable, and opening one only records which
    // pane it was.
    const SystemPanes::ScopedAnswer answer([](SystemPanes::Pane) { return true; });
    const SystemPanes::ScopedOpener opener([&opened](SystemPanes::Pane pane) { opened.append(pane); });
    SecurityView* view = show();
    // Even with every pane openable, only these four kinds get a button; SIP and XProtect never
    // do. The unreadable Gatekeeper row adds nothing.
    EXPECT_EQ(view->protectionsGroup()->turnOnKinds(),
              (QList<Protection::Kind>{Protection::Kind::gatekeeper, Protection::Kind::fileVault,
                                       Protection::Kind::firewall, Protection::Kind::updates}));
    auto* fileVault = view->protectionsGroup()->findChild<SettingsRow*>(QStringLiteral("protection-fileVault"));
    ASSERT_NE(fileVault, nullptr);
    EXPECT_EQ(fileVault->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    QTest::mouseClick(fileVault->findChild<QAbstractButton*>(QStringLiteral("turnOn")), Qt::LeftButton);
    EXPECT_EQ(opened, QList<SystemPanes::Pane>{SystemPanes::Pane::FileVault});
    // The unreadable one is neither green nor offered anything.
    const QList<SettingsRow*> rows = view->protectionsGroup()->findChildren<SettingsRow*>();
    // Six off rows and the unreadable one, which is found last.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.last()->symbol(), QStringLiteral("questionmark.circle.fill"));
    EXPECT_EQ(rows.last()->tint(), StatusChip::color(std::nullopt));
    EXPECT_EQ(rows.last()->findChild<QAbstractButton*>(QStringLiteral("turnOn")), nullptr);
}

TEST_F(SecurityViewTest, TheDisclosureOpensAndIsClosedAgainOnReentry)
{
    const Signer developer = Signer::developer(QStringLiteral("Example"), QStringLiteral("T"));
    m_report.launchItems = {launch(QStringLiteral("one"), developer), launch(QStringLiteral("two"), developer),
                            launch(QStringLiteral("three"), developer),
                            launch(QStringLiteral("odd"), Signer::of(Signer::Kind::unverifiable))};
    check();
    SecurityView* view = show();
    StartGroup* group = view->startGroup();
    // Only the unverifiable item is flagged. The signed ones start hidden, with no rows built for
    // them yet.
    EXPECT_EQ(group->flaggedIds(), QStringList{m_report.launchItems.at(3).id()});
    EXPECT_FALSE(group->showsAllClear());
    EXPECT_FALSE(group->showOK());
    EXPECT_TRUE(group->okIds().isEmpty());
    EXPECT_EQ(group->disclosure()->accessibleName(), QStringLiteral("See the 3 signed by known developers"));

    // Clicking opens the list, builds its three rows and changes the disclosure's accessible name.
    QTest::mouseClick(group->disclosure(), Qt::LeftButton);
    EXPECT_TRUE(group->showOK());
    EXPECT_EQ(group->okIds().size(), 3);
    EXPECT_EQ(group->disclosure()->accessibleName(), QStringLiteral("Hide the 3 signed ones"));
    // Once advance(1000) has passed, the chevron's turn has ended at 180 degrees.
    advance(1000);
    EXPECT_EQ(group->chevronAngle(), 180.0);

    // Leaving the module drops the screen; the next one starts closed.
    delete view;
    SecurityView* again = show();
    EXPECT_FALSE(again->startGroup()->showOK());
    EXPECT_TRUE(again->startGroup()->okIds().isEmpty());
}

TEST_F(SecurityViewTest, AConfirmedMoveDropsTheInstallerACancelKeepsIt)
{
    const QString first = installer(QStringLiteral("setup.run"));
    const QString second = installer(QStringLiteral("tool.AppImage"));
    // The first installer has a download origin and the second has none.
    m_report.downloads = {{first, Signer::of(Signer::Kind::unsignedCode), QStringLiteral("example.org")},
                          {second, Signer::of(Signer::Kind::unsignedCode), std::nullopt}};
    check();
    SecurityView* view = show();
    InstallersGroup* group = view->installersGroup();
    ASSERT_TRUE(group->isVisible());
    EXPECT_EQ(group->rowIds(), (QStringList{first, second}));

    // Clicks the row's quarantine button, then waits until the model holds a pending move to
    // confirm or cancel.
    const auto move = [&](const QString& path) {
        QTest::mouseClick(group->row(path)->findChild<QAbstractButton*>(QStringLiteral("toQuarantine")),
                          Qt::LeftButton);
        return Waits::until([&] { return m_model->pendingMove().has_value(); }, 20000);
    };
    ASSERT_TRUE(move(first));
    // The move is cancelled and then cleared. Processing events lets any reaction run before the
    // rows are checked: both rows and the file are still there.
    m_model->pendingMove()->cancel();
    m_model->setPendingMove(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(group->rowIds(), (QStringList{first, second}));
    EXPECT_TRUE(QFile::exists(first));

    ASSERT_TRUE(move(first));
    m_model->pendingMove()->confirm();
    m_model->setPendingMove(std::nullopt);
    // The move runs asynchronously, so the row is awaited until only the second remains.
    ASSERT_TRUE(Waits::until([&] { return group->rowIds() == QStringList{second}; }, 20000));
    EXPECT_FALSE(QFile::exists(first));

    ASSERT_TRUE(move(second));
    m_model->pendingMove()->confirm();
    m_model->setPendingMove(std::nullopt);
    // Once the last risk is gone, the group hides.
    ASSERT_TRUE(Waits::until([&] { return m_model->downloadRisks().isEmpty(); }, 20000));
    EXPECT_FALSE(group->isVisible());
}

// Every installer has its "To quarantine": each is heard by the file it
// moves, in either language, and Space on it asks to move that file alone.
TEST_F(SecurityViewTest, EachInstallersMoveIsNamedForItsFileAndSpaceAsksForIt)
{
    const QString first = installer(QStringLiteral("setup.run"));
    const QString second = installer(QStringLiteral("tool.AppImage"));
    m_report.downloads = {{first, Signer::of(Signer::Kind::unsignedCode), {}},
                          {second, Signer::of(Signer::Kind::unsignedCode), {}}};
    check();
    SecurityView* view = show();
    const auto button = [&](const QString& path) {
        return view->installersGroup()->row(path)->findChild<QAbstractButton*>(QStringLiteral("toQuarantine"));
    };
    EXPECT_EQ(button(first)->accessibleName(), QStringLiteral("Move setup.run to quarantine"));
    EXPECT_EQ(button(second)->accessibleName(), QStringLiteral("Move tool.AppImage to quarantine"));

    // The window is made active so the button can take focus and receive the key press.
    QApplication::setActiveWindow(m_window.get());
    QAbstractButton* move = button(second);
    move->setFocus(Qt::TabFocusReason);
    QTest::keyClick(move, Qt::Key_Space);
    ASSERT_TRUE(Waits::until([&] { return m_model->pendingMove().has_value(); }, 20000));
    // Space asks for this one file only: the pending move has a single line, named for the second
    // installer.
    ASSERT_EQ(m_model->pendingMove()->lines.size(), 1);
    EXPECT_EQ(m_model->pendingMove()->lines.first().name, QStringLiteral("tool.AppImage"));
    m_model->pendingMove()->cancel();
    m_model->setPendingMove(std::nullopt);
    QCoreApplication::processEvents();
    // The view is rebuilt after the language switch, so its names are made in Spanish.
    delete view;

    setLanguage("es");
    view = show();
    EXPECT_EQ(button(first)->accessibleName(), QStringLiteral("Mover setup.run a la cuarentena"));
    auto* shown = qobject_cast<GhostButton*>(button(first));
    ASSERT_NE(shown, nullptr);
    // The accessible name is translated in full, while the visible title stays the short "A la
    // cuarentena".
    EXPECT_EQ(shown->title(), QStringLiteral("A la cuarentena")) << "its words stay as shown";
}

TEST_F(SecurityViewTest, ToQuarantineIsOffWhileAMoveRuns)
{
    m_report.downloads = {{installer(QStringLiteral("a.run")), Signer::of(Signer::Kind::unsignedCode), {}}};
    check();
    SecurityView* view = show();
    auto* button = view->installersGroup()->row(m_report.downloads.first().path)->findChild<QAbstractButton*>(
        QStringLiteral("toQuarantine"));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return m_model->pendingMove().has_value(); }, 20000));
    m_model->pendingMove()->confirm();
    m_model->setPendingMove(std::nullopt);
    // The move may already be over by this point, so the disabled button is checked only while the
    // model still reports moving.
    if (m_model->moving()) {
        EXPECT_FALSE(button->isEnabled());
    }
    // Waits for the move to end, so TearDown does not run while files are still moving.
    ASSERT_TRUE(Waits::until([&] { return !m_model->moving(); }, 20000));
}

} // namespace
