#include "app/app_startup.h"
#include "app/heap_trim.h"

#include <QtWidgets/QApplication>

int main(int argc, char* argv[])
{
    const auto started = std::chrono::steady_clock::now();
    // Fontconfig's start runs beside the QApplication's.
    std::shared_future<void> fontsWarm = startFontWarmup();
    // Memory for the window's build and first frame, its pages written on
    // two workers meanwhile.
    HeapWarmup heapWarm = HeapWarmup::begin(8 << 20, 2);
    QApplication::setApplicationName(QStringLiteral("Tovalin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tovalin"));
    // The app id of notices and of the autostart entry: tovalin.desktop.
    QApplication::setDesktopFileName(QStringLiteral("tovalin"));
    QApplication app(argc, argv);

    StartupOptions options;
    options.started = started;
    options.fontsWarm = std::move(fontsWarm);
    options.heapWarm = std::move(heapWarm);
    const std::unique_ptr<AppSession> session = app_startup(app, std::move(options));
    if (!session)
        return 0; // the running copy shows its window
    // Free heap memory goes back to the system after each burst of work. Set
    // here, with the warm-up, as the process's own: a session made inside
    // another program (a test) leaves that program's heap alone.
    const std::unique_ptr<HeapTrim> trim(HeapTrim::follow(session->model(), nullptr));
    return QApplication::exec();
}
