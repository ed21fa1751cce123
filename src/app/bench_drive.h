#pragma once

class AppModel;
class MainWindow;
class QObject;

// With TOVALIN_BENCH_DRIVE=1 in its environment the app, once its window is
// painted, plays one person's road through its heaviest work: a scan of
// everything from the home screen's button, the cleanup screen, every finding
// ticked, the confirmation opened and confirmed, then a visit of every
// screen; then it prints its resident memory and quits. Each stretch begins
// with a line "phase NAME" on standard output, and its work's own time
// follows it as "work-ms NAME MS" (bench/ui_stalls.sh pings the window
// meanwhile and reads both). With TOVALIN_BENCH_SCREEN=ID (a module's raw
// value, "speed" say) it only opens that screen and stays (bench/ui_idle.sh).
// The app takes no arguments: the variables are how a benchmark asks.
namespace BenchDrive {

// Whether the environment asks for either.
[[nodiscard]] bool asked();
// Call once the window's first frame is painted.
void start(AppModel& model, MainWindow& window, QObject* owner);

} // namespace BenchDrive
