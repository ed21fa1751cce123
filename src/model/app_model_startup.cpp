#include "model/app_model.h"

#include "engine/prefs.h"
#include "platform/defaults.h"
#include "platform/home_layout.h"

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
        env.scanClutter = &ClutterScan::run;
    if (!env.compress)
        env.compress = [](const QString& path, const VideoCompressor::Progress& progress) {
            return VideoCompressor::compress(path, progress);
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
    : QObject(parent), m_env(completed(std::move(environment)))
{
    m_onboarded = defaults().boolValue(Prefs::Key::onboarded, false);
    // No file work here: the quarantine folder is made by the first move.
    m_quarantine = std::make_unique<Quarantine>(m_env.quarantineRoot, m_env.allowedRoots);
    m_activity = std::make_unique<ActivityLog>(defaults());
    Prefs::registerDefaults(defaults());
    followSettings();
    m_batches = m_quarantine->batches();
    QTimer::singleShot(0, this, [this] { purgeExpiredNow(); });
}

AppModel::~AppModel()
{
    // Jobs hold the quarantine and the model's inputs; let them end first.
    m_pools.waitForDone();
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
    const Quarantine* quarantine = m_quarantine.get();
    const QDateTime at = now();
    m_expiryPurge = settle(
        m_pools.utility([quarantine, at] { return quarantine->purgeExpired(at).freed; }),
        [this](qint64 freed) {
            Transaction transaction(*this);
            m_activity->record(freed, now());
            reloadBatches();
        },
        [this] { reloadBatches(); });
    return m_expiryPurge;
}

void AppModel::reloadBatches()
{
    assign(m_batches, m_quarantine->batches(), &AppModel::batchesChanged);
}
