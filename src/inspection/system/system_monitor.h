#pragma once

#include "platform/machine_readings.h"
#include "platform/kernel_mounts.h"

#include <QtCore/QtGlobal>

#include <optional>
#include <utility>

// The live figures of the machine's gauges.
struct SystemSnapshot {
    qint64 diskTotal = 0;          // bytes of the home volume
    qint64 diskFree = 0;           // bytes still writable there
    double memoryUsed = 0;         // fraction 0...1 of physical memory in use
    qint64 memoryTotal = 0;        // bytes of physical memory
    double cpu = 0;                // fraction 0...1 of processor time busy since the previous reading
    std::optional<double> battery; // charge fraction; absent without a battery
    bool charging = false;
    bool operator==(const SystemSnapshot&) const = default;
};

// Reads one SystemSnapshot at a time. Keeps the previous processor counters,
// so its first reading gives 0 processor use. Not thread-safe: one owner.
class SystemMonitor {
public:
    SystemMonitor() = default;
    explicit SystemMonitor(KernelMounts roots) : m_roots(std::move(roots)) {}

    // Disk, then memory, then processor, then battery. Never fails: each
    // figure falls back to 0 or absent.
    [[nodiscard]] SystemSnapshot snapshot();

private:
    double cpu();
    std::pair<double, qint64> memory() const;

    KernelMounts m_roots;
    std::optional<CpuTicks> m_lastTicks;
};
