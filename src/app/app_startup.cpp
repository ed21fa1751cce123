#include "app/app_startup.h"

#include "app/bench_drive.h"
#include "app/screens.h"
#include "app/startup_marks.h"
#include "app/startup_memory.h"
#include "design/components/accessible_buttons.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/fonts.h"
#include "design/tokens/pose.h"
#include "design/tokens/resources.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "platform/desktop_settings.h"
#include "platform/file_reveal.h"
#include "platform/login_item.h"
#include "platform/notifier.h"
#include "platform/single_instance.h"
#include "shell/folder_dialog.h"
#include "shell/main_window.h"
#include "shell/qt_texts.h"
#include "shell/reminders.h"
#include "shell/root_view.h"
#include "shell/screen_host.h"
#include "shell/sidebar.h"
#include "shell/tray.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTextStream>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtGui/QDesktopServices>
#include <QtGui/QPalette>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>

namespace {

// Runs once, right after the repaint in progress has painted the window and
// handed the frame to the display: at the next repaint the window begins
// (an expose of the display's, or an update), which Qt starts only once the
// one before has returned; or, when none comes first, at an event posted with
// a high priority, delivered as soon as the events at hand are through.
class AfterFrame : public QObject {
public:
    AfterFrame(std::function<void()> run, QWindow* window, QObject* parent)
        : QObject(parent)
        , m_run(std::move(run))
    {
        if (window)
            window->installEventFilter(this);
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Paint || type == QEvent::UpdateRequest)
            runOnce();
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        runOnce();
        return true;
    }

private:
    void runOnce()
    {
        if (!m_run)
            return;
        const std::function<void()> run = std::move(m_run);
        m_run = nullptr;
        run();
    }

    std::function<void()> m_run;
};


// Follows the desktop's colour scheme while the preference says "system".
void followDesktopScheme(bool platformDark)
{
    const std::optional<bool> portal = DesktopSettings::instance().prefersDark();
    Theme::setSystemDark(portal.value_or(platformDark));
    Theme::applyScheme();
}

} // namespace

std::shared_future<void> startFontWarmup()
{
    return std::async(std::launch::async, [] { (void)FcInit(); }).share();
}

AppSession::~AppSession()
{
    // The window goes before the model it shows.
    m_tray.reset();
    m_window.reset();
    m_reminders.reset();
    m_services.reset();
    FileReveal::setFailureReport({});
    m_model.reset();
}

std::unique_ptr<AppSession> app_startup(QApplication& app, StartupOptions options)
{
    auto marks = std::make_shared<StartupMarks>(options.started);
    marks->mark("application");
    std::unique_ptr<AppSession> session(new AppSession);
    // Without a file manager on the bus, a reveal opens the item's folder.
    FileReveal::setFallbackOpener([](const QUrl& folder) { return QDesktopServices::openUrl(folder); });
    session->m_instance = std::make_unique<SingleInstance>(options.runtimeFolder);
    if (session->m_instance->claim() == SingleInstance::Role::Secondary)
        return nullptr;
    marks->mark("claimed");
    // Joining the session bus waits for the bus's answer (and, where there is
    // none, for a failed attempt to start one). Begun on a worker now, the
    // connection is ready by the time the desktop settings ask for it, while
    // this thread builds the window.
    QThreadPool::globalInstance()->start([] { (void)QDBusConnection::sessionBus(); });
    // The home screen's first frame shows the live robot's visor and the
    // trust card's pose: they are decoded on a worker meanwhile too.
    Resources::prefetch({QStringLiteral("visor"), Poses::rawValue(Pose::Privacidad)}, QStringLiteral("Poses"));

    PictureCache::reserve();
    // Buttons answer assistive technology's actions as clicks.
    AccessibleButtons::install();
    // The platform's own lightness, read before our palette replaces it.
    const bool platformDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    Theme::setSystemDark(platformDark);
    Theme::applyPalette();

    auto services = std::make_unique<QObject>();
    QObject* owner = services.get();
    session->m_services = std::move(services);
    // Qt's own words in the app's language, swapped when it changes.
    new QtTexts(owner);

    AppModel::Environment environment;
    // The window comes after the model; the picker finds it when asked.
    auto pickerWindow = std::make_shared<QPointer<QWidget>>();
    environment.pickFolder = makeFolderPicker([pickerWindow] { return pickerWindow->data(); });
    session->m_model = std::make_unique<AppModel>(std::move(environment));
    AppModel& model = *session->m_model;
    // A reveal that nothing on the desktop carried out is said, not swallowed.
    FileReveal::setFailureReport([reported = QPointer<AppModel>(&model)](const QStringList&) {
        if (reported)
            reported->revealFailed();
    });

    ScreenFactory screens = options.screens ? options.screens : makeScreenFactory(model);
    // The window is shown first and its content made after: the desktop maps
    // it meanwhile, and the first paint, from the event loop, shows the
    // content complete.
    session->m_window = std::make_unique<MainWindow>(model, std::move(screens), nullptr, MainWindow::Content::Later);
    MainWindow* window = session->m_window.get();
    *pickerWindow = window;
    // Started by the login entry, the app waits in the tray when it has one;
    // the marker goes, so nothing it starts takes it for a login too.
    const bool atLogin = LoginItem::startedAtLogin();
    qunsetenv(LoginItem::kMarkerName);
    std::future<void> storeWarm;
    if (!atLogin) {
        window->present();
        storeWarm = warmBackingStore(window);
    }
    marks->mark("presented");
    if (options.fontsWarm.valid())
        options.fontsWarm.wait();
    Font::registerFonts();
    // The window's allocations from here on find their pages in place.
    options.heapWarm.release();
    marks->mark("fonts");
    window->rebuild();
    if (storeWarm.valid())
        storeWarm.wait();
    marks->mark("content");

    if (qEnvironmentVariable("TOVALIN_REPORT_STARTUP") == QStringLiteral("1")) {
        marks->watchExposure();
        const auto started = options.started;
        QObject::connect(window->root()->screens(), &ScreenHost::firstPaint, owner, [started, marks, window] {
            marks->mark("painting");
            // Report once this frame is painted and handed over, then leave.
            new AfterFrame([started, marks] {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count();
                marks->mark("painted");
                // Where the time went, beside the figures the bench reads
                // (it picks its own lines out).
                marks->print(stdout);
                std::fflush(stdout);
                QTextStream(stdout) << "first-paint-ms " << ms << "\nrss-kb " << residentKb() << '\n' << Qt::flush;
                // The measure ends here: every store writes through at once,
                // so leaving without unwinding loses nothing and does not
                // wait for the start-up's background work.
                std::fflush(stdout);
                std::_Exit(0);
            }, window->windowHandle(), qApp);
        });
    }

    if (BenchDrive::asked()) {
        QObject::connect(window->root()->screens(), &ScreenHost::firstPaint, owner,
                         [&model, window, owner] { BenchDrive::start(model, *window, owner); }, Qt::QueuedConnection);
    }

    QObject::connect(session->m_instance.get(), &SingleInstance::showRequested, window, &MainWindow::present);

    // What the desktop says about its colour scheme and animations.
    QObject::connect(&DesktopSettings::instance(), &DesktopSettings::changed, owner, [platformDark] {
        followDesktopScheme(platformDark);
        MotionGate::instance().refresh();
    });

    // The notice service is reached with the first reminder, not at start.
    auto notifier = std::make_shared<QPointer<Notifier>>();
    session->m_reminders = std::make_unique<Reminders>(
        Settings::standard(),
        [notifier, owner, window](const QString& key, const QString& title, const QString& body,
                                  Notifier::Posted posted) {
            if (!*notifier) {
                *notifier = new Notifier({}, owner);
                QObject::connect(notifier->data(), &Notifier::activated, window, &MainWindow::present);
            }
            (*notifier)->post(key, title, body, std::move(posted));
        },
        [] { return DiskUsage::volume(); }, [] { return QDateTime::currentDateTimeUtc(); });
    session->m_reminders->start(QGuiApplication::desktopFileName());

    AppSession* const appSession = session.get();
    window->setKeepRunningOnClose([appSession] { return appSession->m_tray && appSession->m_tray->visible(); });
    app.setQuitOnLastWindowClosed(false);
    auto startTray = [appSession, &model, window, available = options.trayAvailable] {
        if (!appSession->m_tray)
            appSession->m_tray = std::make_unique<Tray>(model, *window, available);
    };
    if (atLogin) {
        startTray();
        if (!appSession->m_tray->visible())
            window->present();
    } else {
        // Finding the desktop's tray waits on the session bus and the icon is
        // drawn: with the window shown, that comes once its first frame is
        // painted (or after a second, should no frame come).
        QObject::connect(window->root()->screens(), &ScreenHost::firstPaint, owner, startTray, Qt::QueuedConnection);
        QTimer::singleShot(1000, owner, startTray);
    }

    // Preferences reach the disk behind their writes: what waits is written
    // before the app leaves, and a write that fails is said where a person
    // running it from a terminal sees it (the change is kept and tried again).
    QObject::connect(&Defaults::standard(), &Defaults::writeFailed, owner, [](const QString& file) {
        qWarning().noquote() << QStringLiteral("The preferences could not be saved to") << file;
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, owner, [] { (void)Defaults::standard().flush(); });

    // Every writer of a preference is heard here, the settings screen and
    // the model alike.
    QObject::connect(&Defaults::standard(), &Defaults::changed, owner, [window, appSession, platformDark](const QString& key) {
        if (key == Prefs::Key::language) {
            window->rebuild();
            if (appSession->m_tray)
                appSession->m_tray->refresh();
        } else if (key == Prefs::Key::appearance) {
            followDesktopScheme(platformDark);
        } else if (key == Prefs::Key::profileName || key == Prefs::Key::profileColor) {
            window->root()->sidebar()->refreshProfile();
        } else if (key == Prefs::Key::showMenuBar) {
            if (appSession->m_tray)
                appSession->m_tray->refresh();
        } else if (key == Prefs::Key::ambientMotion || key == MotionGate::kReduceMotionKey) {
            MotionGate::instance().refresh();
        }
    });

    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &model, [&model](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            model.applicationBecameActive();
    });
    marks->mark("ready");
    return session;
}
