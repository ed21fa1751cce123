#pragma once

#include "app/startup_memory.h"
#include "shell/screen_factory.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

class AppModel;
class MainWindow;
class QApplication;
class Reminders;
class SingleInstance;
class Tray;

struct StartupOptions {
    // Empty: the app's own screens.
    ScreenFactory screens;
    // Whether the desktop has a tray; empty: ask the desktop.
    std::function<bool()> trayAvailable;
    // Where the single-instance socket lives; empty: the runtime folder.
    QString runtimeFolder;
    // When main() began, for the start-up report.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // The font configuration being read (startFontWarmup()); waited for
    // before the app's fonts are added. Empty: nothing to wait for.
    std::shared_future<void> fontsWarm;
    // Memory being written on workers for the window (HeapWarmup::begin());
    // given back to the heap before the window is built.
    HeapWarmup heapWarm;
};

// Reads the system's font configuration and font caches on a thread of its
// own. Fontconfig does it at first use, tens of milliseconds on the main
// thread; begun before the QApplication, it runs while the display is joined.
[[nodiscard]] std::shared_future<void> startFontWarmup();

// Everything the running app owns, in the order it was made.
class AppSession {
public:
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    [[nodiscard]] AppModel& model() const { return *m_model; }
    [[nodiscard]] MainWindow& window() const { return *m_window; }
    // Null until the window's first frame is painted (at login, made at once).
    [[nodiscard]] Tray* tray() const { return m_tray.get(); }
    [[nodiscard]] Reminders& reminders() const { return *m_reminders; }

private:
    friend std::unique_ptr<AppSession> app_startup(QApplication& app, StartupOptions options);
    AppSession() = default;

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<Reminders> m_reminders;
    std::unique_ptr<Tray> m_tray;
    std::unique_ptr<QObject> m_services;
};

// Starts the app in `app`: the single-instance guard first, then the
// palette, the model, the window (shown, while empty, unless started at login
// with a tray), the fonts, the window's content, reminders and, once the
// window's first frame is painted, the tray.
// Returns null when another copy already runs: it was asked to show its
// window, and this process should exit with 0.
//
// With TOVALIN_REPORT_STARTUP=1 in the environment the app prints the
// milliseconds from `options.started` to the screen area's first paint and
// its resident memory, then quits; before them, where the time went
// (StartupMarks: the QApplication made, the window shown, the fonts added,
// the content made, app_startup done, the window exposed, the paint begun
// and done).
[[nodiscard]] std::unique_ptr<AppSession> app_startup(QApplication& app, StartupOptions options = {});
