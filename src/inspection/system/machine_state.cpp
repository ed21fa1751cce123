/*
 * Derives the boot date, the days since boot and a three-step memory pressure from the kernel
 * readings below the given roots.
 */
#include "inspection/system/machine_state.h"

#include "platform/machine_readings.h"


#include <algorithm>
#include <limits>

namespace {

constexpr double kStalledPercent = 10.0;
constexpr qint64 kSecondsPerDay = 86'400;

} // namespace

std::optional<QDateTime> MachineState::bootDate(const KernelMounts& roots)
{
    const auto seconds = MachineReadings::bootTime(roots);
    if (!seconds)
        return std::nullopt;
    // The reading counts seconds since the epoch and is taken as UTC.
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
}

int MachineState::daysSinceBoot(const QDateTime& now, const std::optional<QDateTime>& boot)
{
    if (!boot || !boot->isValid() || !now.isValid())
        return 0;
    // Integer division truncates: 36 hours gives 129,600 s, which is 1 day. A boot time later than
    // now gives a negative count, and the clamp turns it into 0.
    const qint64 days = boot->msecsTo(now) / 1000 / kSecondsPerDay;
    return static_cast<int>(std::clamp<qint64>(days, 0, std::numeric_limits<int>::max()));
}

int MachineState::daysSinceBoot(const QDateTime& now, const KernelMounts& roots)
{
    return daysSinceBoot(now, bootDate(roots));
}

int MachineState::memoryPressure(const KernelMounts& roots)
{
    const auto stall = MachineReadings::memoryStall(roots);
    if (!stall)
        return kPressureNormal;
    // The full figure is checked first, so it wins when both figures pass the threshold. With some
    // at 30 and full at 12 the result is critical; with some at 15 and full at 3 it is warning.
    if (stall->full >= kStalledPercent)
        return kPressureCritical;
    if (stall->some >= kStalledPercent)
        return kPressureWarning;
    return kPressureNormal;
}
