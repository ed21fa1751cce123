/*
 * Measures the leftovers an installed app leaves behind, each with its size on disk, in a job on
 * the user pool. A stop ends the walk early with the leftovers measured so far, and a failed job
 * yields an empty list.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"
#include "model/measured_leftover.h"

#include "engine/apps/apps_scanner.h"
#include "engine/base/disk_usage.h"

QFuture<QList<MeasuredLeftover>> AppModel::measureLeftovers(const InstalledApp& app)
{
    // The list is copied here, on the main thread; the job reads only the disk.
    return settle(
        m_pools->user([app, installed = m_apps](std::stop_token stop) {
            QList<MeasuredLeftover> measured;
            for (const AppsScanner::Leftover& leftover : AppsScanner::leftovers(app, installed, AppsScanner::home())) {
                if (stop.stop_requested())
                    break;
                measured.append({leftover, DiskUsage::size(leftover.url, stop)});
            }
            return measured;
        }),
        [](const QList<MeasuredLeftover>& measured) { return measured; },
        [] { return QList<MeasuredLeftover>{}; });
}
