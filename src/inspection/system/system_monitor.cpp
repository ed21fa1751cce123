/*
 * Fills a SystemSnapshot from the home volume's disk usage, the memory figures, the processor tick
 * counters and the battery reading, the last three read through MachineReadings under m_roots.
 * snapshot() asks memory() and then cpu(). cpu() swaps the stored counters for the new ones, so
 * each snapshot measures processor use over the time since the one before.
 */
#include "inspection/system/system_monitor.h"

#include "engine/base/disk_usage.h"

#include <algorithm>

SystemSnapshot SystemMonitor::snapshot()
{
    SystemSnapshot snapshot;
    const Volume::Space disk = DiskUsage::volume();
    snapshot.diskTotal = disk.total;
    snapshot.diskFree = disk.free;
    std::tie(snapshot.memoryUsed, snapshot.memoryTotal) = memory();
    snapshot.cpu = cpu();
    const PowerReading power = MachineReadings::battery(m_roots);
    snapshot.battery = power.level;
    snapshot.charging = power.charging;
    return snapshot;
}

double SystemMonitor::cpu()
{
    const auto ticks = MachineReadings::cpuTicks(m_roots);
    // An unreadable reading returns before the exchange, so the stored counters survive for the
    // next call.
    if (!ticks)
        return 0;
    const auto previous = std::exchange(m_lastTicks, ticks);
    if (!previous)
        return 0;
    // Unsigned differences wrap around like the counters themselves.
    const quint64 user = ticks->user - previous->user;
    const quint64 system = ticks->system - previous->system;
    const quint64 idle = ticks->idle - previous->idle;
    const quint64 nice = ticks->nice - previous->nice;
    const quint64 all = user + system + idle + nice;
    // Example: 30 user, 10 system, 0 nice and 60 idle ticks since the last reading give 40 / 100 =
    // 0.4; no ticks at all give 0 instead of a division by zero.
    return all == 0 ? 0 : static_cast<double>(user + system + nice) / static_cast<double>(all);
}

std::pair<double, qint64> SystemMonitor::memory() const
{
    const MemoryFigures figures = MachineReadings::memory(m_roots);
    const qint64 total = figures.total.value_or(MachineReadings::physicalMemory());
    if (!figures.available || total <= 0)
        return {0, std::max<qint64>(total, 0)};
    // Available can exceed a total read a moment earlier: clamp, never wrap.
    const qint64 used = std::max<qint64>(total - *figures.available, 0);
    return {std::min(static_cast<double>(used) / static_cast<double>(total), 1.0), total};
}
