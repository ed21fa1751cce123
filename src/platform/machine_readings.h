#pragma once

#include "platform/kernel_mounts.h"

#include <QtCore/QtGlobal>

#include <optional>

// The processor's cumulative time counters, in clock ticks, folded into the
// four groups the busy share is computed from.
struct CpuTicks {
    quint64 user = 0;   // user
    quint64 system = 0; // system + irq + softirq + steal
    quint64 idle = 0;   // idle + iowait
    quint64 nice = 0;   // nice
    bool operator==(const CpuTicks&) const = default;
};

// Memory figures in bytes, each absent when its line is missing.
struct MemoryFigures {
    std::optional<qint64> total;
    std::optional<qint64> available;
    bool operator==(const MemoryFigures&) const = default;
};

// The share of the last 10 s in which some, or all, runnable tasks were
// stalled waiting for memory, in percent.
struct MemoryStall {
    double some = 0;
    double full = 0;
    bool operator==(const MemoryStall&) const = default;
};

// The first system battery: its charge fraction (not clamped) and whether it
// is charging; level absent when the machine has none.
struct PowerReading {
    std::optional<double> level;
    bool charging = false;
    bool operator==(const PowerReading&) const = default;
};

// Readers of the machine's live state from /proc and /sys. Every reader
// answers absent (or its neutral value) when a file is missing or malformed.
namespace MachineReadings {

// The "cpu" line of <proc>/stat.
[[nodiscard]] std::optional<CpuTicks> cpuTicks(const KernelMounts& roots = {});

// MemTotal and MemAvailable of <proc>/meminfo.
[[nodiscard]] MemoryFigures memory(const KernelMounts& roots = {});

// The machine's physical memory as the C library sees it; 0 when unknown.
[[nodiscard]] qint64 physicalMemory();

// "btime" of <proc>/stat: the boot time in whole seconds since 1970.
[[nodiscard]] std::optional<qint64> bootTime(const KernelMounts& roots = {});

// The avg10 figures of <proc>/pressure/memory.
[[nodiscard]] std::optional<MemoryStall> memoryStall(const KernelMounts& roots = {});

// The first entry of <sys>/class/power_supply (in name order) that is a
// present system battery (type "Battery", scope not "Device") with a charge
// figure: energy_now/energy_full, else charge_now/charge_full, else capacity.
[[nodiscard]] PowerReading battery(const KernelMounts& roots = {});

} // namespace MachineReadings
