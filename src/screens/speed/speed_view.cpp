#include "screens/speed/speed_view.h"

#include "design/components/chips.h"
#include "design/components/world_header.h"
#include "design/motion/ambience.h"
#include "design/tokens/brand.h"
#include "design/tokens/world.h"
#include "engine/disk_usage.h"
#include "inspection/machine_state.h"
#include "model/app_model.h"
#include "platform/window_close.h"
#include "screens/common/app_icons.h"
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
    : QScrollArea(parent)
    , m_model(model)
    , m_sources(completed(std::move(sources)))
    , m_monitor(m_sources.roots)
    , m_sampler(m_sources.apps ? ProcessSampler(*m_sources.apps) : ProcessSampler())
{
    setObjectName(u"screen-speed"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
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
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);

    m_pillSlot = new QWidget;
    auto* pillLayout = new QHBoxLayout(m_pillSlot);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    pillLayout->addStretch(1);
    m_header = new WorldHeader(World::of(Module::Speed), SpeedRows::title(), SpeedRows::subtitle(), {}, 190,
                               m_pillSlot);
    column->addWidget(m_header);

    auto* gauges = new QHBoxLayout;
    gauges->setSpacing(14);
    for (int i = 0; i < 4; ++i) {
        auto* gauge = new LiveGauge({});
        gauge->setObjectName(u"gauge%1"_s.arg(i));
        m_gauges.append(gauge);
        // Equal widths whatever the texts.
        gauges->addWidget(gauge, 1);
    }
    column->addLayout(gauges);

    m_findingsCard = new FindingsCard([this](const SpeedRows::Finding& finding) { act(finding); });
    m_appsCard = new AppsCard([this](const AppUsage& app) { m_model.quit(app); });
    m_startCard = new StartItemsCard(m_model);
    m_cachesCard = new CachesCard(m_model);
    column->addWidget(m_findingsCard);
    column->addWidget(m_appsCard);
    column->addWidget(m_startCard);
    column->addWidget(m_cachesCard);
    column->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false);
}

void SpeedView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    const quint64 run = ++m_run;
    refresh();
    m_model.scanLaunchItems().then(this, [this, run] {
        if (run != m_run)
            return;
        if (Ambience::instance().live())
            refresh();
        schedule(run);
    });
}

void SpeedView::hideEvent(QHideEvent* event)
{
    QScrollArea::hideEvent(event);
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
    AppIcons::load(m_apps.mid(0, SpeedRows::kMostAppRows));
    // The first sample lands at once; later ones move.
    const Anim anim = m_measured ? Anim::Normal : Anim::Instant;
    m_measured = true;
    ++m_samples;
    present(anim);
}

void SpeedView::present(Anim anim)
{
    m_findings = SpeedRows::build(m_pressure, m_apps, m_volume, m_days, m_model.launchItems());
    const QString pill = SpeedRows::pill(m_measured, m_findings.size());
    if (!m_pill || m_pill->accessibleName() != pill) {
        delete m_pill;
        m_pill = new WorldPill(pill, m_pillSlot);
        m_pill->setAccessibleName(pill);
        static_cast<QHBoxLayout*>(m_pillSlot->layout())->insertWidget(0, m_pill);
        m_pillSlot->setFixedHeight(m_pill->sizeHint().height());
    }
    m_header->setPose(SpeedRows::pose(m_findings.size()));

    const QList<SpeedRows::Gauge> gauges = SpeedRows::gauges(m_snapshot, m_pressure, m_volume, m_days);
    for (qsizetype i = 0; i < gauges.size() && i < m_gauges.size(); ++i)
        m_gauges.at(i)->setState(gaugeState(gauges.at(i)), anim);

    const bool canQuit = WindowClose::available();
    m_findingsCard->set(m_measured, m_findings, canQuit);
    m_appsCard->set(m_apps, canQuit);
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

QString SpeedView::pillText() const { return m_pill ? m_pill->accessibleName() : QString(); }

QWidget* makeSpeedScreen(AppModel& model, QWidget* parent) { return new SpeedView(model, parent); }
