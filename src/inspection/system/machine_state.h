#pragma once

#include "platform/kernel_mounts.h"

#include <QtCore/QDateTime>

#include <optional>

// Slow-changing facts about the machine: when it started and how hard
// memory is pressed.
namespace MachineState {

// The boot time to the whole second; absent when it can't be read.
[[nodiscard]] std::optional<QDateTime> bootDate(const KernelMounts& roots = {});

// Whole days from boot to now, never below 0; 0 without a boot time.
[[nodiscard]] int daysSinceBoot(const QDateTime& now, const std::optional<QDateTime>& boot);
[[nodiscard]] int daysSinceBoot(const QDateTime& now, const KernelMounts& roots = {});

// Memory pressure as three levels.
inline constexpr int kPressureNormal = 1;
inline constexpr int kPressureWarning = 2;
inline constexpr int kPressureCritical = 4;

// The level from the kernel's memory stall figures: critical when every task
// waited for memory at least 10 % of the last 10 s, warning when some task
// did; normal otherwise and when the figures can't be read.
[[nodiscard]] int memoryPressure(const KernelMounts& roots = {});

} // namespace MachineState
