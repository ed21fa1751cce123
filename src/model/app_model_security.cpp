#include "model/app_model.h"
#include "model/app_model_internals.h"
#include "inspection/system/process_sampler.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/error_text.h"
#include "model/tilde_path.h"
#include "platform/autostart_entries.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"
#include "platform/process_table.h"
#include "platform/systemd_units.h"
#include "platform/window_close.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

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

// What else would start an item once its own entry or link has gone: a link
// that switches the unit on elsewhere, kept switched on by a mask the user's
// own file stands in the way of; or, found only by reading again after the
// move, something outside the user's folders.
struct StillStarts {
    QString link;     // empty when only the second reading found it
    QString inTheWay; // the user's file where the mask would go
    bool keptInQuarantine = false; // found after the move, and it could not go back
};

struct SwitchOff {
    Quarantine::Item item;
    std::optional<StillStarts> still;
};

// How the user's own entry or link at `path` (as ownStartEntry() gave it) is
// switched off for good: moved, and, when a system-wide entry of the same
// name would start in its stead, a hiding entry written in its place; when the
// unit is also switched on elsewhere, it is masked for this user beside it.
SwitchOff switchOffPlan(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    SwitchOff plan{{path, DiskUsage::size(path)}, std::nullopt};
    if (folder == QDir(AutostartEntries::userFolder()).canonicalPath()) {
        if (FileOps::exists(AutostartEntries::allUsersPath(name)))
            plan.item.standIn = Quarantine::StandIn{path, AutostartEntries::hidingEntry(name), {}};
        return plan;
    }
    const QStringList elsewhere = SystemdUnits::linksElsewhere(name, folder);
    if (elsewhere.isEmpty())
        return plan;
    // The link's folder lies in the user's unit folder, where a mask goes.
    const QString mask = QFileInfo(folder).absolutePath() + QLatin1Char('/') + name;
    if (FileOps::exists(mask))
        plan.still = StillStarts{elsewhere.first(), mask};
    else
        plan.item.standIn = Quarantine::StandIn{mask, {}, QStringLiteral("/dev/null")};
    return plan;
}

// Whether a fresh reading of what starts at login still finds an item of the
// switched-off entry's or link's name for this user.
bool startsAgain(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.absolutePath() == QDir(AutostartEntries::userFolder()).canonicalPath()) {
        const QList<AutostartEntries::Entry> entries = AutostartEntries::read();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const auto& e) { return QFileInfo(e.path).fileName() == name; });
    }
    const QList<SystemdUnits::Entry> units = SystemdUnits::read();
    return std::any_of(units.begin(), units.end(), [&](const auto& u) {
        return u.scope != SystemdUnits::Scope::system && QFileInfo(u.path).fileName() == name;
    });
}

QString stillStartsText(const QString& label, const StillStarts& still)
{
    if (still.keptInQuarantine)
        return Text::pick("%1 would still start on its own: something outside your folders switches it on too. Its "
                          "entry couldn't go back and waits in the quarantine.",
                          "%1 se seguiría abriendo solo: algo fuera de tus carpetas también lo activa. Su entrada no "
                          "pudo volver y espera en la cuarentena.")
            .arg(label);
    if (still.link.isEmpty())
        return Text::pick("%1 would still start on its own: something outside your folders switches it on too, so "
                          "it stays where it was.",
                          "%1 se seguiría abriendo solo: algo fuera de tus carpetas también lo activa, así que se "
                          "queda donde estaba.")
            .arg(label);
    const QString home = HomeLayout::home();
    return Text::pick("%1 is also switched on by %2, and %3 is in the way of switching it off just for you. Nothing "
                      "was moved.",
                      "%1 también se activa desde %2, y %3 impide desactivarlo solo para ti. No se movió nada.")
        .arg(label, TildePath::shortened(still.link, home), TildePath::shortened(still.inTheWay, home));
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
        // Set when something would still start the item: nothing stays moved.
        std::optional<StillStarts> still;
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
            const SwitchOff plan = switchOffPlan(*path);
            disabled.items = QList<Quarantine::Item>{plan.item};
            if (plan.still) {
                disabled.still = plan.still;
                return disabled;
            }
            disabled.stored = mover(*disabled.items);
            if (disabled.stored.error || !disabled.stored.result.failed.isEmpty() || !startsAgain(*path))
                return disabled;
            // Gone from its folder but not from the next login: it goes back.
            const Quarantine::RestoreResult back = mover.store.quarantine.restore(disabled.stored.result.batch);
            disabled.stored.listing = mover.store.list();
            disabled.still = StillStarts{{}, {}, !back.failed.isEmpty()};
            return disabled;
        }),
        [this, item](const Disabled& disabled) {
            if (!disabled.items)
                return;
            Transaction transaction(*this);
            if (disabled.still) {
                if (disabled.stored.listing.stamp != 0)
                    publishBatches(disabled.stored.listing);
                setMessage(stillStartsText(item.label, *disabled.still));
                return;
            }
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
