// The app as a user starts it: a fixture home, fresh preferences, the real
// start-up, the window on the (virtual) screen.
#include "app/app_startup.h"
#include "design/components/buttons.h"
#include "design/components/confirm_dialog.h"
#include "design/components/overlay_host.h"
#include "engine/prefs/prefs.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/common/launch_row.h"
#include "shell/main_window.h"
#include "shell/onboarding_view.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/sidebar.h"
#include "shell/sidebar_rows.h"
#include "shell/toast_view.h"
#include "shell/tray.h"
#include "design/components/buttons.h"
#include "design/components/scan_cards.h"
#include "screens/lens/lens_view.h"
#include "screens/lens/lens_widgets.h"
#include "screens/lens/sunburst_chart.h"
#include "app_home.h"
#include "started_app.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

// Every widget shown as a window of its own while it watches.
class WindowsShown : public QObject {
public:
    // Installing the filter on the application lets it see the events of every object, so windows
    // made anywhere during its lifetime are caught; the destructor removes it so no event reaches
    // a destroyed watcher.
    WindowsShown() { qApp->installEventFilter(this); }
    ~WindowsShown() override { qApp->removeEventFilter(this); }
    // Widgets in the order they were first shown, each listed once even if it is hidden and shown
    // again.
    QList<QWidget*> windows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !windows.contains(widget))
                windows.append(widget);
        }
        // Returning false lets every event go on as usual, so watching never stops a window from
        // showing.
        return false;
    }
};

// Each test gets a home named after itself, with the welcome and tour marked as seen so the start
// lands on the home screen in English, plus a cache file for the scans and a Documents folder for
// the disk map.
class StartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test's own home below the sandbox the test main made.
        m_home = std::make_unique<AppHome>(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()),
            QVariantMap{{QStringLiteral("onboarded_v1"), true},
                        {QStringLiteral("tour_v1"), true},
                        {QStringLiteral("language"), QStringLiteral("en")}});
        m_home->tree().file(QStringLiteral(".cache/thumbnails/a.png"), QByteArray(4096, 'x'));
        m_home->tree().file(QStringLiteral("Documents/notes.txt"), "notes");
    }

    void TearDown() override
    {
        // The session goes before the home, so the app has stopped before the directory it uses is
        // removed.
        m_session.reset();
        m_home.reset();
    }

    MainWindow& start() { return startApp(m_session); }

    std::unique_ptr<AppHome> m_home;
    std::unique_ptr<AppSession> m_session;
};

TEST_F(StartTest, TheWindowShowsElevenRowsAndSwitchesScreens)
{
    // Made before the start so the main window's own creation is seen, and dropped right after the
    // check so later screens are not watched.
    auto shown = std::make_unique<WindowsShown>();
    MainWindow& window = start();
    // The start opens the main window and no other, not even for a moment.
    EXPECT_EQ(shown->windows, QList<QWidget*>{&window});
    shown.reset();
    Sidebar* sidebar = window.root()->sidebar();
    int rows = 0;
    for (const Module module : Module::worlds())
        rows += sidebar->row(module) != nullptr && sidebar->row(module)->isVisible();
    EXPECT_EQ(rows, 11);
    EXPECT_EQ(window.root()->screens()->screenModule(), Module::OneTap);

    QTest::mouseClick(sidebar->row(Module::Quarantine), Qt::LeftButton);
    // The click changes the model's module at once, but the screen itself appears later, hence the
    // wait that follows.
    EXPECT_EQ(m_session->model().module(), Module::Quarantine);
    EXPECT_TRUE(Waits::until([&] { return window.root()->screens()->screen()->isVisible(); }, 5000));
    EXPECT_EQ(window.root()->screens()->screen()->objectName(), QStringLiteral("screen-quarantine"));

    window.activateWindow();
    // A shortcut such as Ctrl+Comma reaches only the active window, so the window is made active
    // by hand when no window manager activates it.
    if (!QTest::qWaitForWindowActive(&window, 3000))
        QApplication::setActiveWindow(&window); // no window manager on the virtual screen
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(m_session->model().module(), Module::Settings);

    m_session->model().notify(QStringLiteral("Moved"), Toast::Tone::Success);
    const QPointer<ToastView> toast = window.root()->screens()->toastView();
    ASSERT_NE(toast, nullptr);
    // The toast is clicked only once fully shown, a progress of 1.0; clicking it dismisses it and
    // clears the model's toast.
    ASSERT_TRUE(Waits::until([&] { return toast && toast->shown() >= 1.0; }));
    QTest::mouseClick(toast, Qt::LeftButton, {}, toast->rect().center());
    EXPECT_FALSE(m_session->model().toast().has_value());

    // A language change rebuilds the content; an open alert stays as it is.
    m_session->model().setMessage(QStringLiteral("Heads up"));
    QWidget* alert = window.overlays()->alertCard();
    ASSERT_NE(alert, nullptr);
    // The language change is checked on the next line without a wait, so the rebuild happens while
    // the preference is set, and the chosen module survives it.
    Defaults::standard().set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(window.root()->sidebar()->row(Module::Quarantine)->text(), QStringLiteral("Cuarentena"));
    EXPECT_EQ(window.overlays()->alertCard(), alert);
    EXPECT_EQ(m_session->model().module(), Module::Settings);
}

TEST_F(StartTest, EveryScreenIsBuiltWithoutAWindowOfItsOwnEvenForAMoment)
{
    MainWindow& window = start();
    ScreenHost* host = window.root()->screens();
    for (const Module module : Module::worlds()) {
        SCOPED_TRACE(module.rawValue().toStdString());
        // Each window made is a trip to the display while the screen changes.
        WindowsShown shown;
        m_session->model().setModule(module);
        ASSERT_TRUE(Waits::until([&] { return host->screenModule() == module && host->screen()->isVisible(); },
                                    5000));
        QStringList made;
        // Class names of any windows made, so a failure says which widgets became windows.
        for (QWidget* widget : std::as_const(shown.windows))
            made.append(QString::fromLatin1(widget->metaObject()->className()));
        EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
    }
}

TEST_F(StartTest, ASecondLaunchShowsTheWindowAndLeaves)
{
    MainWindow& window = start();
    // Hidden first, so the window reappearing shows the second launch reached this running app
    // before it exited normally.
    window.hide();
    QProcess launch;
    launch.start(QStringLiteral(TOVALIN_BINARY), {});
    ASSERT_TRUE(launch.waitForStarted(Waits::ceiling()));
    // The launch waits on our socket, so this thread keeps answering while it
    // runs. A sanitizer build on a busy machine takes seconds to start.
    ASSERT_TRUE(Waits::until([&] { return launch.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0);
    EXPECT_TRUE(Waits::until([&] { return window.isVisible(); }, 5000));
}

// What the start-up benchmark reads: the built app, asked for it, prints the
// milliseconds to its first frame and its resident memory, then leaves.
TEST_F(StartTest, TheBuiltAppReportsItsFirstFrameAndLeaves)
{
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This variable asks the built app for its start-up report; without it the app would keep
    // running and the wait would time out.
    environment.insert(QStringLiteral("TOVALIN_REPORT_STARTUP"), QStringLiteral("1"));
    launch.setProcessEnvironment(environment);
    launch.start(QStringLiteral(TOVALIN_BINARY), {});
    ASSERT_TRUE(launch.waitForStarted(Waits::ceiling()));
    ASSERT_TRUE(launch.waitForFinished(Waits::ceiling(30000)));
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0);
    const QString out = QString::fromUtf8(launch.readAllStandardOutput());
    // MultilineOption makes ^ and $ match at each line, so every reported value must sit on a line
    // of its own among the other output.
    for (const char* line : {"^first-paint-ms \\d+$", "^rss-kb \\d+$", "^startup-mark painted "})
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(line), QRegularExpression::MultilineOption).match(out).hasMatch())
            << line << "\n" << out.toStdString();
}

// The tray is looked for once the window's first frame is painted.
TEST_F(StartTest, TheTrayComesAfterTheFirstFrame)
{
    StartupOptions options;
    // The tray object is still made later, but it stays hidden because this option reports no
    // tray.
    options.trayAvailable = [] { return false; };
    m_session = app_startup(*qApp, std::move(options));
    ASSERT_NE(m_session, nullptr);
    // Straight after the start no tray exists; it appears only after the window has been exposed.
    EXPECT_EQ(m_session->tray(), nullptr);
    EXPECT_TRUE(Waits::windowExposed(&m_session->window()));
    EXPECT_TRUE(Waits::until([&] { return m_session->tray() != nullptr; }, 5000));
    EXPECT_FALSE(m_session->tray()->visible());
}

TEST_F(StartTest, ClosingWithoutATrayQuits)
{
    MainWindow& window = start();
    // The close is delayed so it lands once exec() below is running.
    QTimer::singleShot(200, &window, [&window] { window.close(); });
    // exec() returns only when the app quits; a quit of the test's own ends
    // a wait that would otherwise never end, with a code of its own.
    QObject guard;
    // The guard owns this timer, so it is cancelled when the test ends and cannot stop a later
    // test.
    QTimer::singleShot(Waits::ceiling(), &guard, [] { QApplication::exit(1); });
    // A return of 0 means the window's close itself quit the app; the guard's exit would give 1.
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(StartTest, ANameTheLanguageAndErasingFromTheSettingsScreen)
{
    {
        // Scoped so the settings are written out before the app reads them, making Spanish the
        // starting language.
        QSettings conf(m_home->tree().path(QStringLiteral(".config/Tovalin/Tovalin.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("language"), QStringLiteral("es"));
    }
    MainWindow& window = start();
    m_session->model().setModule(Module::Settings);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(Waits::until([&] {
        field = window.findChild<QLineEdit*>(QStringLiteral("profileNameField"));
        return field && field->isVisible();
    }, 5000));
    QTest::keyClicks(field, QStringLiteral("Ana Maria"));
    // The sidebar's profile row uses only the first word of the typed name.
    EXPECT_EQ(window.root()->sidebar()->profileRow()->accessibleName(), QStringLiteral("Ana"));

    auto* language = window.findChild<QComboBox*>(QStringLiteral("language"));
    ASSERT_NE(language, nullptr);
    language->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal the screen acts on is sent by hand.
    emit language->activated(2);
    ASSERT_TRUE(Waits::until([&] { return m_session->model().language() == AppLanguage::En; }, 5000));
    QAbstractButton* erase = nullptr;
    ASSERT_TRUE(Waits::until([&] {
        erase = window.findChild<QAbstractButton*>(QStringLiteral("erase"));
        // The button's English label shows the settings screen was rebuilt in the newly chosen
        // language.
        return erase && erase->accessibleName() == QStringLiteral("Erase…");
    }, 5000));

    QTest::mouseClick(erase, Qt::LeftButton);
    auto* dialog = window.findChild<ConfirmDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Erasing resets the onboarding, brings back the welcome, drops the stored name and returns
    // the profile row to its default label.
    EXPECT_TRUE(Waits::until([&] { return !m_session->model().onboarded(); }, 5000));
    EXPECT_TRUE(window.onboarding() && window.onboarding()->isVisible());
    EXPECT_FALSE(Defaults::standard().hasStoredValue(Prefs::Key::profileName));
    EXPECT_TRUE(Waits::until([&] { return window.root()->sidebar()->profileRow()->accessibleName()
                                          == QStringLiteral("Your profile"); }, 5000));
}

TEST_F(StartTest, TheDiskMapOpensAFolderFromTheListAndComesBackByTheDisc)
{
    MainWindow& window = start();
    QTest::mouseClick(window.root()->sidebar()->row(Module::Lens), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return window.findChild<LensView*>() != nullptr; }, 5000));
    auto* lens = window.findChild<LensView*>();
    ASSERT_TRUE(Waits::until([&] { return lens->isVisible(); }, 5000));
    auto* intro = qobject_cast<StartCard*>(lens->stateCard());
    ASSERT_NE(intro, nullptr);
    // The start card's button begins the scan; a stack of one is the scanned home at the top
    // level.
    QTest::mouseClick(intro->button(), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return m_session->model().lensStack().size() == 1; }, 20000));

    LensRow* documents = nullptr;
    for (LensRow* row : lens->rows()) {
        // Documents comes from the fixture home set up in SetUp.
        if (row->node()->name() == QStringLiteral("Documents"))
            documents = row;
    }
    ASSERT_NE(documents, nullptr);
    ASSERT_TRUE(Waits::until([&] { return documents->isVisible(); }, 5000));
    QTest::mouseClick(documents, Qt::LeftButton);
    // Opening a folder from the list pushes a level at once and makes it the chart's root.
    ASSERT_EQ(m_session->model().lensStack().size(), 2);
    EXPECT_EQ(lens->chart()->root()->name(), QStringLiteral("Documents"));

    SunburstChart* chart = lens->chart();
    // A click on the centre of the chart's square goes back up one level, to the home again.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->square().center().toPoint());
    EXPECT_EQ(m_session->model().lensStack().size(), 1);
    EXPECT_EQ(lens->crumbs().size(), 1);
}

// The row and the toast name the entry by its Name line ("Chat"); the wait
// follows the entry's path, which stays the same whatever it is called.
TEST_F(StartTest, ACheckThenSwitchingOffAStartEntryMovesItToTheQuarantine)
{
    // A start entry in the fixture home; the screen lists it by its Name line.
    m_home->tree().file(QStringLiteral(".config/autostart/chat.desktop"),
                 "[Desktop Entry]\nType=Application\nName=Chat\nExec=/usr/bin/true\n");
    MainWindow& window = start();
    AppModel& model = m_session->model();
    Sidebar* sidebar = window.root()->sidebar();

    QTest::mouseClick(sidebar->row(Module::Security), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return window.root()->screens()->screen()->isVisible(); }, 5000));
    QWidget* security = window.root()->screens()->screen();
    PrimaryButton* check = nullptr;
    for (PrimaryButton* button : security->findChildren<PrimaryButton*>()) {
        if (button->title() == QStringLiteral("Check my computer") && button->isVisible())
            check = button;
    }
    ASSERT_NE(check, nullptr);
    // Runs the security check first and waits for it to finish before the start entries are
    // switched off.
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return model.securityDone(); }, 60000));

    QTest::mouseClick(sidebar->row(Module::Speed), Qt::LeftButton);
    ASSERT_TRUE(Waits::until([&] { return model.module() == Module::Speed; }, 5000));
    // Both sides are compared as canonical paths, so a link anywhere in the sandbox path still
    // matches the listed entry.
    const QString entry = QDir(m_home->tree().path(QStringLiteral(".config/autostart"))).canonicalPath()
        + QStringLiteral("/chat.desktop");
    LaunchRow* row = nullptr;
    ASSERT_TRUE(Waits::until(
        [&] {
            for (LaunchRow* candidate : window.root()->screens()->screen()->findChildren<LaunchRow*>()) {
                if (QFileInfo(candidate->item().plist).canonicalFilePath() == entry)
                    row = candidate;
            }
            return row != nullptr;
        },
        10000));
    EXPECT_EQ(row->item().label, QStringLiteral("Chat"));
    QTest::mouseClick(row->switchOffButton(), Qt::LeftButton);
    ASSERT_NE(row->dialog(), nullptr);
    QTest::mouseClick(row->dialog()->confirmButton(), Qt::LeftButton);
    const QString listedAs = row->item().plist;
    ASSERT_TRUE(Waits::until(
        [&] {
            // The wait also ends on an error message, so a failed move reports that message below
            // instead of timing out silently.
            return std::none_of(model.launchItems().begin(), model.launchItems().end(),
                                [&](const LaunchItem& item) { return item.plist == listedAs; })
                || model.message().has_value();
        },
        10000));
    EXPECT_FALSE(model.message().has_value()) << model.message().value_or(QString()).toStdString();
    // The entry file has left its folder and is recorded as the first entry of the first batch,
    // under its former path.
    EXPECT_FALSE(QFile::exists(entry));
    ASSERT_FALSE(model.batches().isEmpty());
    EXPECT_TRUE(model.batches().first().entries.first().original.endsWith(QStringLiteral("/chat.desktop")));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->tone, Toast::Tone::Success);
    // The toast text begins with the entry's name as its Name line gives it.
    EXPECT_TRUE(model.toast()->text.startsWith(QStringLiteral("Chat won't start on its own anymore.")))
        << model.toast()->text.toStdString();
}

} // namespace
