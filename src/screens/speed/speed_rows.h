#pragma once

#include "design/tokens/pose.h"
#include "inspection/system/process_sampler.h"
#include "inspection/security/launch_item.h"
#include "inspection/system/system_monitor.h"
#include "platform/volume.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What the speed screen shows, as values made from one sample: the findings,
// the four gauges and the cells of the open-apps card. Pure: texts follow the
// language in force, nothing reads the machine.
namespace SpeedRows {

// From this much memory an app is heavy whatever its processor use.
inline constexpr qint64 kHeavyMemory = 1'500'000'000;
// From this processor figure (percent of one core) an app is heavy.
inline constexpr double kHeavyCpu = 60.0;
inline constexpr int kMostHeavyFindings = 3;
inline constexpr int kRestartDays = 7;
inline constexpr int kFullGaugeDays = 14;
inline constexpr int kMostAppRows = 10;

// One line of the findings card; `id` stays the same for the same problem
// from one sample to the next.
struct Finding {
    enum class Action { none, quit, makeSpace };

    QString id;
    QString symbol;
    QString title;
    QString detail;
    Action action = Action::none;
    QString actionTitle; // empty without an action
    AppUsage app;        // the app to quit (Action::quit)

    bool operator==(const Finding&) const = default;
};

// The snapshot with every figure a gauge may draw made finite and in range:
// NaN and negative fractions read as 0, more than all as 1.
[[nodiscard]] SystemSnapshot clamped(const SystemSnapshot& snapshot);

// Apps over the memory line, or at the processor line and above, in sample order.
[[nodiscard]] QList<AppUsage> heavyApps(const QList<AppUsage>& apps);
// The items that run at load and are not switched off, in the model's order.
[[nodiscard]] QList<LaunchItem> startItems(const QList<LaunchItem>& items);

// Memory at its limit, up to three heavy apps, a nearly full disk, a long
// time since the last restart and many start items, in that order.
[[nodiscard]] QList<Finding> build(int pressure, const QList<AppUsage>& apps, const Volume::Space& volume, int days,
                                   const QList<LaunchItem>& launchItems);

[[nodiscard]] QString title();
[[nodiscard]] QString subtitle();
// "Measuring…" before the first sample, then the findings counted.
[[nodiscard]] QString pill(bool measured, qsizetype findings);
// The world's own pose (absent) with no finding, `Idea` with one or more.
[[nodiscard]] std::optional<Pose> pose(qsizetype findings);
[[nodiscard]] QString pressureText(int pressure);

struct Gauge {
    QString title;
    double value = 0; // 0 to 1
    QString caption;
    bool warning = false;
    std::optional<QString> center;
    bool operator==(const Gauge&) const = default;
};
// Memory, processor, disk and days since restart.
// A volume that could not be read shows "—" for its figure and free space.
[[nodiscard]] QList<Gauge> gauges(const SystemSnapshot& snapshot, int pressure, const Volume::Space& volume,
                                  int days);
// The four before the first sample: empty rings reading "—", "Measuring…".
[[nodiscard]] QList<Gauge> measuringGauges();

// The open-apps card's cells.
struct Cell {
    QString text;
    bool warning = false;
    bool operator==(const Cell&) const = default;
};
[[nodiscard]] Cell memoryCell(qint64 bytes);
[[nodiscard]] Cell cpuCell(std::optional<double> cpu);
// The app's name on one line; its .desktop file's name when it has none.
[[nodiscard]] QString appName(const AppUsage& app);

// Card texts.
[[nodiscard]] QString findingsTitle();
[[nodiscard]] QString measuring();
// The open-apps card after a sample with no open app.
[[nodiscard]] QString noOpenApps();
[[nodiscard]] QString allClear();
[[nodiscard]] QString appsTitle();
[[nodiscard]] QString appsColumns();
[[nodiscard]] QString quit();
// What a screen reader hears for an open app's Quit: "Quit {app}".
[[nodiscard]] QString quitApp(const QString& app);
[[nodiscard]] QString quitTip();
[[nodiscard]] QString startTitle();
[[nodiscard]] QString startHeader();
[[nodiscard]] QString startEmpty();
[[nodiscard]] QString startFooter();
[[nodiscard]] QString loginItems();
[[nodiscard]] QString cachesTitle();
[[nodiscard]] QString cachesDetail(bool scannedOnce, qint64 safeCacheBytes);
[[nodiscard]] QString cachesButton(bool scannedOnce);

} // namespace SpeedRows
