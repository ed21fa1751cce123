/*
 * Drives the speed screen. Showing starts a run: one sample at once, another after the launch
 * items are scanned, then a timer loop that samples each interval while the ambience is live.
 * Samples are taken on a pool thread through a shared Readers object, and the m_sampling flag
 * folds requests made meanwhile into one follow-up. A landed reading is copied into the view's
 * fields, and present() rebuilds the findings, pill, pose, gauges and cards from them. Hiding
 * bumps the run counter, so pending steps of the old loop return without acting.
 */
#include "screens/speed/speed_view.h"
#include "design/components/future_reply.h"

#include "design/components/world_header.h"
#include "design/motion/ambience.h"
#include "design/tokens/brand.h"
#include "engine/base/disk_usage.h"
#include "inspection/system/machine_state.h"
#include "model/app_model.h"
#include "platform/window_close.h"
#include "screens/speed/running_app_icons.h"
#include "screens/speed/live_gauge.h"
#include "screens/speed/speed_cards.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QMutex>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A warning gauge is drawn in the brand's warning colour; every other gauge is drawn in blue.
LiveGauge::State gaugeState(const SpeedRows::Gauge& gauge)
{
    return {gauge.title, gauge.value, gauge.caption, gauge.warning ? Brand::warning() : Brand::blue(), gauge.center};
}

// With no scheduler given, a context-bound single-shot QTimer is used, so its work is dropped if
// the context object is destroyed first.
SpeedView::Sources completed(SpeedView::Sources sources)
{
    if (!sources.after)
        sources.after = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
            QTimer::singleShot(delay, context, std::move(work));
        };
    return sources;
}

} // namespace

// What a sample reads the machine through. Each keeps counters of the sample
// before, so samples are taken one at a time, on a pool thread: the process
// sampler is made there, with its first sample, as it reads the disk too.
class SpeedView::Readers {
public:
    Readers(KernelMounts roots, std::optional<ProcessSampler::Sources> apps)
        : m_roots(std::move(roots)), m_monitor(m_roots), m_apps(std::move(apps))
    {
    }

    // The mutex keeps two pool threads from sampling at once, because the monitor and sampler
    // compare against counters held from the previous call.
    Reading take(const QDateTime& now)
    {
        const QMutexLocker lock(&m_mutex);
        // The sampler is built on the first call, so its construction runs on the pool thread
        // rather than in the view's constructor.
        if (!m_sampler)
            m_sampler.emplace(m_apps ? ProcessSampler(*m_apps) : ProcessSampler());
        Reading reading;
        reading.snapshot = SpeedRows::clamped(m_monitor.snapshot());
        reading.pressure = MachineState::memoryPressure(m_roots);
        reading.apps = m_sampler->sample();
        reading.volume = DiskUsage::volume();
        reading.days = MachineState::daysSinceBoot(now, m_roots);
        // Icons are loaded only for the rows the card can show; mid(0, 10) of a four-app list
        // still yields all four.
        RunningAppIcons::load(reading.apps.mid(0, SpeedRows::kMostAppRows));
        return reading;
    }

private:
    QMutex m_mutex;
    KernelMounts m_roots;
    SystemMonitor m_monitor;
    std::optional<ProcessSampler::Sources> m_apps;
    std::optional<ProcessSampler> m_sampler;
};

SpeedView::SpeedView(AppModel& model, QWidget* parent) : SpeedView(model, Sources{}, parent) {}

// m_readers is built from m_sources, so it must come after m_sources in the field order.
SpeedView::SpeedView(AppModel& model, Sources sources, QWidget* parent)
    : ScreenFrame(u"screen-speed"_s, Header{Module::Speed, SpeedRows::title(), SpeedRows::subtitle(), std::nullopt}, parent)
    , m_model(model)
    , m_sources(completed(std::move(sources)))
    , m_readers(std::make_shared<Readers>(m_sources.roots, m_sources.apps))
{
    build();
    connect(&m_model, &AppModel::launchItemsChanged, this, [this] {
        showStartItems();
        // The start finding counts the items: recount with the sample held.
        if (m_measured)
            present(Anim::Normal);
    });
    connect(&m_model, &AppModel::launchScannedChanged, this, &SpeedView::showStartItems);
    // m_measured is still false here, so this shows the measuring gauges and pill without
    // animation.
    present(Anim::Instant);
    showStartItems();
}

void SpeedView::build()
{
    auto* gauges = new QHBoxLayout;
    gauges->setSpacing(14);
    for (int i = 0; i < 4; ++i) {
        auto* gauge = new LiveGauge({});
        gauge->setObjectName(u"gauge%1"_s.arg(i));
        m_gauges.append(gauge);
        // Equal widths whatever the texts.
        gauges->addWidget(gauge, 1);
    }
    column()->addLayout(gauges);

    m_findingsCard = new FindingsCard([this](const SpeedRows::Finding& finding) { act(finding); });
    m_appsCard = new AppsCard([this](const AppUsage& app) { m_model.quit(app); });
    m_startCard = new StartItemsCard(m_model);
    m_cachesCard = new CachesCard(m_model);
    column()->addWidget(m_findingsCard);
    column()->addWidget(m_appsCard);
    column()->addWidget(m_startCard);
    column()->addWidget(m_cachesCard);
}

void SpeedView::showEvent(QShowEvent* event)
{
    ScreenFrame::showEvent(event);
    // The run is captured so that a later hide or show makes this reply and its loop return
    // without acting.
    const quint64 run = ++m_run;
    refresh();
    FutureReply::whenDone(this, m_model.scanLaunchItems(), [this, run] {
        if (run != m_run)
            return;
        // This refresh is the second sample, taken once the launch scan is done; the loop starts
        // only after it.
        if (Ambience::instance().live())
            refresh();
        schedule(run);
    });
}

void SpeedView::hideEvent(QHideEvent* event)
{
    ScreenFrame::hideEvent(event);
    ++m_run; // the loop of this showing ends at its next step
}

void SpeedView::schedule(quint64 run)
{
    // Each step schedules the next only after it runs, so each run has at most one pending step.
    m_sources.after(kInterval, this, [this, run] {
        if (run != m_run)
            return;
        if (Ambience::instance().live())
            refresh();
        schedule(run);
    });
}

void SpeedView::refresh()
{
    // Requests made during a sample collapse into one: three refresh() calls while sampling yield
    // one more sample, not three.
    if (m_sampling) {
        m_again = true;
        return;
    }
    m_sampling = true;
    // The shared_ptr is captured by value, so Readers stays alive for a sample still running after
    // the view is gone. The current time is read from the model on the main thread.
    QFuture<Reading> reading = QtConcurrent::run(QThreadPool::globalInstance(),
                                                 [readers = m_readers, now = m_model.now()] { return readers->take(now); });
    FutureReply::whenDone(this, std::move(reading), [this](const QFuture<Reading>& done) {
        m_sampling = false;
        // A future without a result lands nothing, but the flag is still cleared so later
        // refreshes can run.
        if (done.resultCount() > 0)
            land(done.result());
        if (std::exchange(m_again, false))
            refresh();
    });
}

void SpeedView::land(const Reading& reading)
{
    m_snapshot = reading.snapshot;
    m_pressure = reading.pressure;
    m_apps = reading.apps;
    m_volume = reading.volume;
    m_days = reading.days;
    // The first sample lands at once; later ones move.
    const Anim anim = m_measured ? Anim::Normal : Anim::Instant;
    m_measured = true;
    // Counts landed samples only; present() calls from launch-item changes do not add to it.
    ++m_samples;
    present(anim);
}

void SpeedView::present(Anim anim)
{
    // Findings use the model's current launch items, which is why a change in those items presents
    // again with the held sample.
    m_findings = SpeedRows::build(m_pressure, m_apps, m_volume, m_days, m_model.launchItems());
    setPill(SpeedRows::pill(m_measured, m_findings.size()));
    header()->setPose(SpeedRows::pose(m_findings.size()));

    // Before the first sample nothing is known: no gauge reads a made-up 0.
    const QList<SpeedRows::Gauge> gauges = m_measured
                                               ? SpeedRows::gauges(m_snapshot, m_pressure, m_volume, m_days)
                                               : SpeedRows::measuringGauges();
    // Bounded by both lists, so a gauge list longer or shorter than the four widgets touches only
    // matched pairs.
    for (qsizetype i = 0; i < gauges.size() && i < m_gauges.size(); ++i)
        m_gauges.at(i)->setState(gaugeState(gauges.at(i)), anim);

    const bool canQuit = WindowClose::available();
    m_findingsCard->set(m_measured, m_findings, canQuit);
    m_appsCard->set(m_apps, m_measured, canQuit, anim);
}

void SpeedView::showStartItems()
{
    m_startCard->set(SpeedRows::startItems(m_model.launchItems()), m_model.launchScanned());
}

// quit asks the model to quit the finding's app, makeSpace switches to the OneTap module, and none
// does nothing.
void SpeedView::act(const SpeedRows::Finding& finding)
{
    switch (finding.action) {
    case SpeedRows::Finding::Action::quit:
        m_model.quit(finding.app);
        break;
    case SpeedRows::Finding::Action::makeSpace:
        m_model.setModule(Module::OneTap);
        break;
    case SpeedRows::Finding::Action::none:
        break;
    }
}

QWidget* makeSpeedScreen(AppModel& model, QWidget* parent) { return new SpeedView(model, parent); }
