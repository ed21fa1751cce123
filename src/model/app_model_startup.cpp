#include "model/app_model.h"
#include "model/app_model_internals.h"

#include "engine/apps/apps_scanner.h"
#include "engine/apps/cloud_scanner.h"
#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/settings.h"
#include "inspection/security/launch_items.h"
#include "inspection/security/protections.h"
#include "inspection/security/security_scan.h"
#include "platform/defaults.h"
#include "platform/home_layout.h"
#include "platform/io_priority.h"

#include <QtCore/QTimer>

namespace {

// An expiry purge runs only when strictly more than an hour has passed since
// the last one started.
constexpr qint64 kPurgeGateMilliseconds = 3600 * 1000;

AppModel::Environment completed(AppModel::Environment env)
{
    if (!env.defaults)
        env.defaults = std::shared_ptr<Defaults>(&Defaults::standard(), [](Defaults*) {});
    if (env.quarantineRoot.isEmpty())
        env.quarantineRoot = HomeLayout::quarantineRoot();
    if (env.allowedRoots.isEmpty())
        env.allowedRoots = Quarantine::defaultAllowedRoots();
    if (!env.clock)
        env.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!env.scanClutter)
        env.scanClutter = [](const QStringList& roots, const QDateTime& at, const std::stop_token& stop) {
            return ClutterScan::run(roots, at, stop);
        };
    if (!env.compress)
        env.compress = [](const QString& path, const VideoCompressor::Progress& progress,
                          const std::stop_token& stop) {
            return VideoCompressor::compress(path, progress, stop);
        };
    if (!env.scanJunk)
        env.scanJunk = [](const QList<Place>& places, const JunkScanner::Progress& progress,
                          const std::stop_token& stop) { return JunkScanner::scan(places, progress, stop); };
    if (!env.mapFolder)
        env.mapFolder = [](const QString& folder, int depth, const LensScanner::Progress& progress,
                           const std::stop_token& stop) { return LensScanner::map(folder, depth, progress, stop); };
    if (!env.listApps)
        env.listApps = [](const std::stop_token&) { return AppsScanner::installed(); };
    if (!env.scanCloud)
        env.scanCloud = [](const std::stop_token&) {
            const IoPriorityScope lowered;
            return CloudScanner::downloaded(CloudScanner::kMinBytes, CloudScanner::drive());
        };
    if (!env.checkSecurity)
        env.checkSecurity = [](const std::stop_token&) {
            // One reading of the package records serves the whole check.
            Signing::Index index;
            return SecurityReport{Protections::check(), LaunchItems::scan(index), SecurityScan::apps(index),
                                  SecurityScan::downloads()};
        };
    if (!env.listLaunchItems)
        env.listLaunchItems = [](const std::stop_token&) { return LaunchItems::scan(); };
    if (!env.copyToDisk)
        env.copyToDisk = [](const QStringList& paths, const QString& folder, const std::stop_token& stop) {
            return DiskHandoff::copy(paths, folder, stop);
        };
    // Until the shell supplies its dialog, no folder is ever chosen.
    if (!env.pickFolder)
        env.pickFolder = [](const FolderRequest&, const FolderChosen& chosen) { chosen(std::nullopt); };
    if (!env.after)
        env.after = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
            QTimer::singleShot(delay, context, std::move(work));
        };
    return env;
}

} // namespace

AppModel::AppModel(QObject* parent) : AppModel(Environment{}, parent) {}

AppModel::AppModel(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::make_unique<Environment>(completed(std::move(environment))))
    // No file work here: the quarantine folder is made by the first move.
    , m_store(std::make_unique<Store>(
          Store{Quarantine(m_env->quarantineRoot, m_env->allowedRoots), std::make_shared<std::atomic<quint64>>(0)}))
    , m_pools(std::make_unique<WorkPools>())
{
    m_onboarded = settings().onboarded();
    m_activity = std::make_unique<ActivityLog>(defaults());
    settings().registerDefaults();
    followSettings();
    m_volume = DiskUsage::volume();
    // A full quarantine takes a while to list; the window opens meanwhile.
    m_firstListing = refreshBatches();
    QTimer::singleShot(0, this, [this] { purgeExpiredNow(); });
}

AppModel::~AppModel()
{
    // Jobs hold the quarantine and the model's inputs: running ones are asked
    // to stop and end first; queued ones never start. What they return
    // publishes nothing, as the step that would publish it belongs to this
    // model.
    m_pools->shutdown();
    // A progress value sent after its job ended must not reach a model
    // that is gone.
    for (const std::weak_ptr<ProgressRelay>& weak : m_relays) {
        if (const std::shared_ptr<ProgressRelay> relay = weak.lock())
            relay->close();
    }
}

std::shared_ptr<ProgressRelay> AppModel::progressRelay()
{
    auto relay = std::make_shared<ProgressRelay>(this);
    std::erase_if(m_relays, [](const std::weak_ptr<ProgressRelay>& r) { return r.expired(); });
    m_relays.push_back(relay);
    return relay;
}

void AppModel::applicationBecameActive()
{
    QTimer::singleShot(0, this, [this] { purgeExpiredNow(); });
}

QFuture<void> AppModel::purgeExpiredNow()
{
    if (m_lastPurgeCheck && m_lastPurgeCheck->msecsTo(now()) <= kPurgeGateMilliseconds)
        return QtFuture::makeReadyFuture();
    // Set before the purge runs, so a call that arrives meanwhile stops above.
    m_lastPurgeCheck = now();
    const Store store = *m_store;
    const QDateTime at = now();
    m_expiryPurge = settle(
        m_pools->utility([store, at](std::stop_token stop) {
            const qint64 freed = store.quarantine.purgeExpired(at, stop).freed;
            return Listed<qint64>{freed, store.list()};
        }),
        [this](const Listed<qint64>& purged) {
            Transaction transaction(*this);
            m_activity->record(purged.value, now());
            publishBatches(purged.listing);
        },
        [this] { refreshBatches(); });
    return m_expiryPurge;
}

AppModel::Listing AppModel::Store::list() const
{
    Listing listing;
    // Stamped before reading: a listing begun after a change sees it.
    listing.stamp = ++*listings;
    listing.batches = quarantine.batches();
    return listing;
}

void AppModel::publishBatches(const Listing& listing)
{
    if (listing.stamp <= m_batchesStamp)
        return;
    m_batchesStamp = listing.stamp;
    assign(m_batches, listing.batches, &AppModel::batchesChanged);
}

QFuture<void> AppModel::refreshBatches()
{
    const Store store = *m_store;
    return settle(
        m_pools->user([store] { return store.list(); }), [this](const Listing& listing) { publishBatches(listing); },
        [] {});
}

bool AppModel::claimBatches(const QStringList& ids, bool restoring)
{
    for (const QString& id : ids) {
        if (m_busyBatches.contains(id))
            return false;
    }
    QSet<QString> busy = m_busyBatches;
    for (const QString& id : ids) {
        busy.insert(id);
        // Known before the change is announced.
        if (restoring)
            m_restoringBatches.insert(id);
    }
    assign(m_busyBatches, std::move(busy), &AppModel::busyBatchesChanged);
    return true;
}

void AppModel::releaseBatches(const QStringList& ids)
{
    QSet<QString> busy = m_busyBatches;
    for (const QString& id : ids) {
        busy.remove(id);
        m_restoringBatches.remove(id);
    }
    assign(m_busyBatches, std::move(busy), &AppModel::busyBatchesChanged);
}
