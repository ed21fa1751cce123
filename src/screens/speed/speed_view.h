#pragma once

#include "design/motion/animated_value.h"
#include "inspection/system/process_sampler.h"
#include "inspection/system/system_monitor.h"
#include "platform/kernel_mounts.h"
#include "platform/volume.h"
#include "screens/common/screen_frame.h"
#include "screens/speed/speed_rows.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppModel;
class AppsCard;
class CachesCard;
class FindingsCard;
class LiveGauge;
class StartItemsCard;

// The speed screen: four live gauges, what slows the computer now, the open
// apps, what starts on its own and the caches. It samples the machine on a
// pool thread, one sample at a time, and shows each as it lands: once when
// shown, once more when the launch items are read again, then every 2 s while
// the window can be seen. Made afresh on each entry, so a return starts at
// "Measuring…".
class SpeedView : public ScreenFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{2000};

    // Runs `work` on the main thread after `delay` unless `context` is gone
    // (QTimer::singleShot; tests hand in a fake clock's scheduler).
    using After = std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> work)>;

    struct Sources {
        KernelMounts roots;           // where /proc and /sys are read
        std::optional<ProcessSampler::Sources> apps; // absent: this user's apps on this machine
        After after;
    };

    explicit SpeedView(AppModel& model, QWidget* parent = nullptr);
    SpeedView(AppModel& model, Sources sources, QWidget* parent = nullptr);

    // One sample of the machine.
    struct Reading {
        SystemSnapshot snapshot;
        int pressure = 1;
        QList<AppUsage> apps;
        Volume::Space volume;
        int days = 0;
    };

    // Takes one sample on a pool thread and shows it when it lands; asked
    // while one is being taken, takes another after it.
    void refresh();

    // A sample is being taken.
    [[nodiscard]] bool sampling() const { return m_sampling; }
    [[nodiscard]] bool measured() const { return m_measured; }
    [[nodiscard]] int samples() const { return m_samples; }
    [[nodiscard]] const QList<AppUsage>& apps() const { return m_apps; }
    [[nodiscard]] const QList<SpeedRows::Finding>& findings() const { return m_findings; }
    [[nodiscard]] const QList<LiveGauge*>& gauges() const { return m_gauges; }
    [[nodiscard]] FindingsCard* findingsCard() const { return m_findingsCard; }
    [[nodiscard]] AppsCard* appsCard() const { return m_appsCard; }
    [[nodiscard]] StartItemsCard* startCard() const { return m_startCard; }
    [[nodiscard]] CachesCard* cachesCard() const { return m_cachesCard; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Readers;

    void build();
    void land(const Reading& reading);
    void present(Anim anim);
    void showStartItems();
    void act(const SpeedRows::Finding& finding);
    // The loop of one showing: ends when `run` is no longer the current one.
    void schedule(quint64 run);

    AppModel& m_model;
    Sources m_sources;
    // Shared with the sample being taken, which may outlive the screen.
    std::shared_ptr<Readers> m_readers;
    bool m_sampling = false;
    bool m_again = false; // another sample asked for while one was taken
    SystemSnapshot m_snapshot;
    int m_pressure = 1;
    QList<AppUsage> m_apps;
    Volume::Space m_volume;
    int m_days = 0;
    bool m_measured = false;
    int m_samples = 0;
    quint64 m_run = 0; // bumped on every show and hide
    QList<SpeedRows::Finding> m_findings;

    QList<LiveGauge*> m_gauges;
    FindingsCard* m_findingsCard = nullptr;
    AppsCard* m_appsCard = nullptr;
    StartItemsCard* m_startCard = nullptr;
    CachesCard* m_cachesCard = nullptr;
};

// The speed module's screen.
[[nodiscard]] QWidget* makeSpeedScreen(AppModel& model, QWidget* parent);
