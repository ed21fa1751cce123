#pragma once

#include "inspection/system/app_index.h"
#include "platform/desktop_entries.h"
#include "platform/kernel_mounts.h"
#include "platform/process_table.h"

#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// One running application as the speed screen lists it.
struct AppUsage {
    qint32 pid = 0;              // the app's main process (the first one started)
    QString name;                // the .desktop file's name in the current language
    std::optional<QString> desktopFile; // the app's .desktop file
    qint64 memory = 0;           // bytes: private memory of every process of the app
    std::optional<double> cpu;   // percent of one core since the previous sample, summed; absent without one
    quint64 startTicks = 0;      // the main process's start time, to tell a reused pid apart
    bool operator==(const AppUsage&) const = default;
};

[[nodiscard]] size_t qHash(const AppUsage& app, size_t seed = 0);

// Samples the memory and processor use of the user's running applications.
// An application is a systemd app unit of the session whose .desktop file the
// launcher shows, its processes those of the unit; where the session puts an
// app in no such unit, the user's processes that run a launcher app's
// program (or a file of its package), and the Flatpak instances of the
// runtime folder, each with the processes it started. The desktop's shell
// and this app never appear. Keeps the processor
// times of the previous sample, so it is not thread-safe: one owner calls it.
// Each app's .desktop file is read once per sampler: the speed screen makes a
// new sampler on each entry, so an app installed meanwhile shows on the next.
class ProcessSampler {
public:
    // Monotonic nanoseconds.
    using Clock = std::function<quint64()>;

    struct Sources {
        KernelMounts roots;
        quint32 uid = 0;
        qint32 selfPid = 0; // the app unit holding this process is left out
        Clock clock;
        // $XDG_RUNTIME_DIR/.flatpak, where each running Flatpak has a folder.
        QString flatpakInstances;
        // How the launcher's apps are read; empty reads this machine's once,
        // on a pool thread (until it is in, only app units are sampled).
        std::function<AppIndex()> index;
    };

    ProcessSampler();
    explicit ProcessSampler(Sources sources);

    // Largest memory first; equal memory keeps launch order.
    [[nodiscard]] QList<AppUsage> sample();

    // Every process id of the machine, ascending.
    [[nodiscard]] static QList<qint32> allPids();

    // Monotonic nanoseconds since boot (CLOCK_MONOTONIC).
    [[nodiscard]] static quint64 uptimeNanoseconds();

private:
    struct Reading {
        quint64 start = 0;
        quint64 cpu = 0;
    };

    [[nodiscard]] const std::optional<DesktopApp>& entry(const QString& appId);

    struct Tally {
        AppUsage usage;
        bool found = false; // a process of the app could be read
    };
    struct Sample;
    // Adds one process to the app's tally.
    void count(Sample& sample, qsizetype app, qint32 pid, const ProcessTimes& times, qint64 memory) const;
    // The user's processes outside app units, matched through the index.
    void addUnscoped(Sample& sample, const AppIndex& index, const QSet<qint32>& scoped, bool spanish) const;
    [[nodiscard]] const AppIndex* index();

    struct IndexSlot {
        QMutex mutex;
        std::optional<AppIndex> value;
    };

    Sources m_sources;
    QHash<QString, std::optional<DesktopApp>> m_entries; // by app id
    std::shared_ptr<IndexSlot> m_indexSlot = std::make_shared<IndexSlot>();
    std::optional<AppIndex> m_index;
    QHash<qint32, Reading> m_lastCpu;
    quint64 m_lastTime = 0;
    double m_nanosecondsPerTick = 0;
};
