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

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

LiveGauge::State gaugeState(const SpeedRows::Gauge& gauge)
{
    return {gauge.title, gauge.value, gauge.caption, gauge.warning ? Brand::warning() : Brand::blue(), gauge.center};
}

SpeedView::Sources completed(SpeedView::Sources sources)
{
    if (!sources.after)
        sources.after = [](std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
            QTimer::singleShot(delay, context, std::move(work));
        };
    return sources;
}

} // namespace

SpeedView::SpeedView(AppModel& model, QWidget* parent) : SpeedView(model, Sources{}, parent) {}

SpeedView::SpeedView(AppModel& model, Sources sources, QWidget* parent)
    : ScreenFrame(u"screen-speed"_s, Header{Module::Speed, SpeedRows::title(), SpeedRows::subtitle(), std::nullopt}, parent)
    , m_model(model)
    , m_sources(completed(std::move(sources)))
    , m_monitor(m_sources.roots)
    , m_sampler(m_sources.apps ? ProcessSampler(*m_sources.apps) : ProcessSampler())
{
    build();
    connect(&m_model, &AppModel::launchItemsChanged, this, [this] {
        showStartItems();
        // The start finding counts the items: recount with the sample held.
        if (m_measured)
            present(Anim::Normal);
    });
    connect(&m_model, &AppModel::launchScannedChanged, this, &SpeedView::showStartItems);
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
    const quint64 run = ++m_run;
    refresh();
    FutureReply::whenDone(this, m_model.scanLaunchItems(), [this, run] {
        if (run != m_run)
            return;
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
    m_snapshot = SpeedRows::clamped(m_monitor.snapshot());
    m_pressure = MachineState::memoryPressure(m_sources.roots);
    m_apps = m_sampler.sample();
    m_volume = DiskUsage::volume();
    m_days = MachineState::daysSinceBoot(m_model.now(), m_sources.roots);
    RunningAppIcons::load(m_apps.mid(0, SpeedRows::kMostAppRows));
    // The first sample lands at once; later ones move.
    const Anim anim = m_measured ? Anim::Normal : Anim::Instant;
    m_measured = true;
    ++m_samples;
    present(anim);
}

void SpeedView::present(Anim anim)
{
    m_findings = SpeedRows::build(m_pressure, m_apps, m_volume, m_days, m_model.launchItems());
    setPill(SpeedRows::pill(m_measured, m_findings.size()));
    header()->setPose(SpeedRows::pose(m_findings.size()));

    // Before the first sample nothing is known: no gauge reads a made-up 0.
    const QList<SpeedRows::Gauge> gauges = m_measured
                                               ? SpeedRows::gauges(m_snapshot, m_pressure, m_volume, m_days)
                                               : SpeedRows::measuringGauges();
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
