#include "model/app_model.h"
#include "model/app_model_internals.h"
#include "inspection/system/process_sampler.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/error_text.h"
#include "platform/autostart_entries.h"
#include "platform/process_table.h"
#include "platform/systemd_units.h"
#include "platform/window_close.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// The path to move when `item` is an entry of the user's own autostart
// folder, or the link that switches on one of the user's own units (in a
// "*.wants" folder of the user's unit folder): the folder's real path and the
// entry's own name, so a link moves as the link. Absent for anything else.
// The caller moves exactly the path this checked.
std::optional<QString> ownStartEntry(const LaunchItem& item)
{
    if (item.scope != LaunchItem::Scope::user)
        return std::nullopt;
    const QFileInfo entry(item.plist);
    const QString name = entry.fileName();
    if (!entry.isAbsolute() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString parent = QDir(entry.absolutePath()).canonicalPath();
    if (parent.isEmpty())
        return std::nullopt;
    const QString autostart = QDir(AutostartEntries::userFolder()).canonicalPath();
    const QString units = QDir(SystemdUnits::userFolder()).canonicalPath();
    const QFileInfo parentInfo(parent);
    const bool own = (!autostart.isEmpty() && parent == autostart)
        || (!units.isEmpty() && parentInfo.fileName().endsWith(QLatin1String(".wants"))
            && parentInfo.absolutePath() == units);
    if (!own)
        return std::nullopt;
    const QString path = parent + QLatin1Char('/') + name;
    const QFileInfo target(path);
    if (!target.isSymLink() && !target.isFile())
        return std::nullopt;
    return path;
}

} // namespace

QFuture<void> AppModel::scanLaunchItems()
{
    // Every call runs, but only the newest one's list publishes: an older
    // scan that ends last would show what was there before.
    const quint64 run = ++m_launchScanRun;
    return settle(
        m_pools->user([list = m_env->listLaunchItems](std::stop_token stop) { return list(stop); }),
        [this, run](const QList<LaunchItem>& items) {
            if (run != m_launchScanRun)
                return;
            Transaction transaction(*this);
            assign(m_launchItems, items, &AppModel::launchItemsChanged);
            assign(m_launchScanned, true, &AppModel::launchScannedChanged);
        },
        [this, run](const std::exception_ptr& error) {
            if (error && run == m_launchScanRun)
                setMessage(scanFailedText(error));
        });
}

QFuture<void> AppModel::scanSecurity()
{
    if (m_securityScanning)
        return QtFuture::makeReadyFuture();
    assign(m_securityScanning, true, &AppModel::securityScanningChanged);
    return settle(
        m_pools->user([check = m_env->checkSecurity](std::stop_token stop) { return check(stop); }),
        [this](const SecurityReport& report) {
            Transaction transaction(*this);
            assign(m_protections, report.protections, &AppModel::protectionsChanged);
            assign(m_launchItems, report.launchItems, &AppModel::launchItemsChanged);
            assign(m_launchScanned, true, &AppModel::launchScannedChanged);
            assign(m_appSignatures, report.apps, &AppModel::appSignaturesChanged);
            assign(m_downloadRisks, report.downloads, &AppModel::downloadRisksChanged);
            assign(m_securityScanning, false, &AppModel::securityScanningChanged);
            assign(m_securityDone, true, &AppModel::securityDoneChanged);
        },
        [this](const std::exception_ptr& error) {
            assign(m_securityScanning, false, &AppModel::securityScanningChanged);
            if (error)
                setMessage(scanFailedText(error));
        });
}

QFuture<void> AppModel::disableLaunchItem(const LaunchItem& item)
{
    struct Disabled {
        // Absent: not the user's own entry, nothing was done.
        std::optional<QList<Quarantine::Item>> items;
        Stored stored;
    };
    const Mover mover = moveLater();
    return settle(
        m_pools->user([item, mover] {
            Disabled disabled;
            // Moving the entry or the unit's link is what switches it off;
            // nothing is asked of the running session.
            const std::optional<QString> path = ownStartEntry(item);
            if (!path)
                return disabled;
            disabled.items = QList<Quarantine::Item>{{*path, DiskUsage::size(*path)}};
            disabled.stored = mover(*disabled.items);
            return disabled;
        }),
        [this, item](const Disabled& disabled) {
            if (!disabled.items)
                return;
            Transaction transaction(*this);
            if (disabled.stored.error) {
                setMessage(Text::pick("Couldn't prepare the quarantine: %1", "No pude preparar la cuarentena: %1")
                               .arg(*disabled.stored.error));
                return;
            }
            publishBatches(disabled.stored.listing);
            if (!disabled.stored.result.failed.isEmpty()) {
                setMessage(Text::pick("Couldn't move %1.", "No pude mover %1.").arg(item.label));
                return;
            }
            QList<LaunchItem> kept;
            for (const LaunchItem& listed : m_launchItems) {
                if (listed.plist != item.plist)
                    kept.append(listed);
            }
            assign(m_launchItems, kept, &AppModel::launchItemsChanged);
            notify(Text::pick("%1 won't start on its own anymore. It's in the quarantine in case you need it.",
                              "%1 ya no se abrirá solo. Está en la cuarentena por si lo necesitas.")
                       .arg(item.label),
                   Toast::Tone::Success);
        },
        [this](const std::exception_ptr& error) {
            if (error)
                setMessage(Text::pick("Couldn't prepare the quarantine: %1", "No pude preparar la cuarentena: %1")
                               .arg(errorText(error, unexpectedErrorText())));
            refreshBatches();
        });
}

void AppModel::setDownloadRisks(QList<SignedThing> risks)
{
    assign(m_downloadRisks, std::move(risks), &AppModel::downloadRisksChanged);
}

qint64 AppModel::safeCacheBytes() const
{
    qint64 total = 0;
    for (const Finding& finding : safeFindings()) {
        if (finding.place.group == Place::Group::Caches)
            total += finding.bytes;
    }
    return total;
}

void AppModel::quit(const AppUsage& app)
{
    // A process id is reused once its process ends: ask only when it still
    // belongs to the process that was sampled.
    const std::optional<ProcessTimes> times = ProcessTable::times(app.pid);
    if (!times || times->start != app.startTicks)
        return;
    if (WindowClose::request(app.pid) != WindowClose::Result::asked)
        return;
    notify(Text::pick("Asked %1 to quit.", "Le pedí a %1 que se cierre.").arg(app.name), Toast::Tone::Info);
}
