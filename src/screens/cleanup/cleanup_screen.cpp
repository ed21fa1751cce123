#include "screens/cleanup/cleanup_screen.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/components/scan_cards.h"
#include "design/components/world_header.h"
#include "design/tokens/world.h"
#include "model/app_model.h"
#include "screens/cleanup/cleanup_rows.h"
#include "screens/cleanup/cleanup_widgets.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

struct CleanupScreen::Parts {
    WorldHeader* header = nullptr;
    WorldPill* pill = nullptr;
    QVBoxLayout* bodyLayout = nullptr;
    QWidget* body = nullptr;
    std::optional<CleanupRows::Body> bodyKind;
    KeyedColumn<int>* cards = nullptr;
    QVBoxLayout* barLayout = nullptr;
    ActionBar* bar = nullptr;
    QString barKey;
};

CleanupScreen::CleanupScreen(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_parts(new Parts)
{
    setObjectName(QStringLiteral("screen-cleanup"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("cleanup-content"));

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);

    auto* accessory = new QWidget(content);
    auto* accessoryLayout = new QHBoxLayout(accessory);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    m_parts->pill = new WorldPill(QString(), accessory);
    accessoryLayout->addWidget(m_parts->pill);
    accessoryLayout->addStretch(1);
    m_parts->header = new WorldHeader(World::of(Module::Cleanup), CleanupRows::Texts::title(),
                                      CleanupRows::Texts::subtitle(), Pose::Limpiando, 190, accessory, content);
    column->addWidget(m_parts->header);
    m_parts->bodyLayout = new QVBoxLayout;
    m_parts->bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_parts->bodyLayout);
    column->addStretch(1);
    scroll->setWidget(content);
    // The window's ground shows through, light or dark (setWidget turned filling on).
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    m_parts->barLayout = new QVBoxLayout;
    m_parts->barLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_parts->barLayout);

    connect(&model, &AppModel::scanningChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::progressChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::scannedOnceChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::findingsChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::selectedChanged, this, &CleanupScreen::refreshTicks);
    connect(&model, &AppModel::movingChanged, this, &CleanupScreen::refreshBar);
    connect(&model, &AppModel::quarantineDaysChanged, this, &CleanupScreen::refreshBar);
    refreshState();
}

CleanupScreen::~CleanupScreen() { delete m_parts; }

void CleanupScreen::refreshState()
{
    const CleanupRows::ScreenState state = CleanupRows::screenState(
        {m_model.scanning(), m_model.progress(), m_model.scannedOnce(), !m_model.findings().isEmpty(),
         m_model.selectedBytes(), m_model.moving()});
    m_parts->header->setPose(state.pose);
    m_parts->pill->setVisible(state.pill);
    m_parts->pill->setText(CleanupRows::Texts::pill(m_model.selectedBytes()));

    // The scanning card is made again for each progress step, as the kit's cards are.
    if (state.body != m_parts->bodyKind || state.body == CleanupRows::Body::Scanning) {
        if (m_parts->body) {
            m_parts->body->hide();
            m_parts->body->deleteLater();
        }
        m_parts->cards = nullptr;
        QWidget* body = nullptr;
        switch (state.body) {
        case CleanupRows::Body::Scanning:
            body = new ScanningCard(state.progress, CleanupRows::Texts::scanning());
            break;
        case CleanupRows::Body::Start:
            body = new StartCard(CleanupRows::Texts::start(), CleanupRows::Texts::scan(),
                                 [this] { Q_UNUSED(m_model.scanJunk()); });
            break;
        case CleanupRows::Body::Empty:
            body = new EmptyCard(Pose::Celebrando, CleanupRows::Texts::empty());
            break;
        case CleanupRows::Body::Groups: {
            auto* cards = new KeyedColumn<int>([this](const int& group, QWidget* parent) -> QWidget* {
                return new GroupCard(m_model, Place::Group(static_cast<Place::Group::Value>(group)), parent);
            });
            cards->setSpacing(22);
            m_parts->cards = cards;
            body = cards;
            break;
        }
        }
        m_parts->body = body;
        m_parts->bodyKind = state.body;
        m_parts->bodyLayout->addWidget(body);
    }
    refreshGroups();
    refreshBar();
}

void CleanupScreen::refreshGroups()
{
    if (!m_parts->cards)
        return;
    const QList<CleanupRows::Group> groups = CleanupRows::groups(m_model.findings());
    QList<int> keys;
    for (const CleanupRows::Group& group : groups)
        keys.append(int(group.group));
    m_parts->cards->setKeys(keys);
    for (const CleanupRows::Group& group : groups) {
        if (auto* card = static_cast<GroupCard*>(m_parts->cards->row(int(group.group))))
            card->setItems(group.items);
    }
}

void CleanupScreen::refreshTicks()
{
    m_parts->pill->setText(CleanupRows::Texts::pill(m_model.selectedBytes()));
    if (m_parts->cards) {
        for (const int key : m_parts->cards->keys()) {
            if (auto* card = static_cast<GroupCard*>(m_parts->cards->row(key)))
                card->refreshTicks(m_model.selected());
        }
    }
    refreshBar();
}

void CleanupScreen::refreshBar()
{
    const CleanupRows::ScreenState state = CleanupRows::screenState(
        {m_model.scanning(), m_model.progress(), m_model.scannedOnce(), !m_model.findings().isEmpty(),
         m_model.selectedBytes(), m_model.moving()});
    const QString text = CleanupRows::Texts::barText(m_model.quarantineDays());
    const QString button = CleanupRows::Texts::barButton(m_model.selectedBytes());
    const QString key = state.bar ? text + button + QString::number(int(state.barEnabled)) : QString();
    if (key == m_parts->barKey)
        return;
    m_parts->barKey = key;
    if (m_parts->bar) {
        m_parts->bar->hide();
        m_parts->bar->deleteLater();
        m_parts->bar = nullptr;
    }
    if (!state.bar)
        return;
    m_parts->bar = new ActionBar(text, button, state.barEnabled, std::nullopt, [this] { m_model.cleanSelected(); });
    m_parts->bar->setObjectName(QStringLiteral("cleanup-bar"));
    m_parts->barLayout->addWidget(m_parts->bar);
}

QWidget* makeCleanupScreen(AppModel& model, QWidget* parent) { return new CleanupScreen(model, parent); }
