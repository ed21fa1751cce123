#include "screens/cleanup/cleanup_screen.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/components/scan_cards.h"
#include "design/components/world_header.h"
#include "design/motion/motion_gate.h"
#include "model/app_model.h"
#include "screens/cleanup/cleanup_motion.h"
#include "screens/cleanup/cleanup_rows.h"
#include "screens/cleanup/cleanup_widgets.h"
#include "screens/common/body_slot.h"
#include "screens/common/screen_frame.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace {
// Between the header and the body, and between group cards.
constexpr int kSpacing = 22;

// Cards come and go with the soft curve (a move's removals play with it), only fading under reduce motion.
Curve cardCurve() { return MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade); }
} // namespace

struct CleanupScreen::Parts {
    ScreenFrame frame;
    BodySlot<CleanupRows::Body> body;
    KeyedColumn<int>* cards = nullptr;
    QPointer<ScanningCard> scanning;
    ActionBar* bar = nullptr;
    QString barKey;
};

CleanupScreen::CleanupScreen(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_parts(new Parts)
{
    setObjectName(QStringLiteral("screen-cleanup"));
    m_parts->frame = ScreenFrame::make(this, Module::Cleanup, CleanupRows::Texts::title(),
                                       CleanupRows::Texts::subtitle(), kSpacing);
    m_parts->body.place(m_parts->frame.column);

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
    m_parts->frame.header->setPose(state.pose);
    m_parts->frame.pill->setVisible(state.pill);
    m_parts->frame.pill->setText(CleanupRows::Texts::pill(m_model.selectedBytes()));

    // A progress step moves the scanning card's bar, and nothing else.
    if (state.body == m_parts->body.kind() && state.body == CleanupRows::Body::Scanning && m_parts->scanning) {
        m_parts->scanning->setProgress(state.progress);
        return;
    }
    if (state.body != m_parts->body.kind()) {
        if (state.body == CleanupRows::Body::Empty && m_parts->cards && CleanupMotion::plays(m_parts->cards)) {
            // The last cards leave as any card does (the move took what they listed).
            for (const int key : m_parts->cards->keys())
                CleanupGhost::leave(CleanupGhost::Kind::CardOut, m_parts->cards->row(key),
                                    m_parts->cards->parentWidget(), cardCurve());
        }
        m_parts->cards = nullptr;
        QWidget* body = nullptr;
        switch (state.body) {
        case CleanupRows::Body::Scanning:
            m_parts->scanning = new ScanningCard(state.progress, CleanupRows::Texts::scanning());
            body = m_parts->scanning;
            break;
        case CleanupRows::Body::Start:
            body = new StartCard(CleanupRows::Texts::start(), CleanupRows::Texts::scan(),
                                 [this] { FutureReply::published(m_model.scanJunk()); });
            break;
        case CleanupRows::Body::Empty:
            body = new EmptyCard(Pose::Celebrando, CleanupRows::Texts::empty());
            break;
        case CleanupRows::Body::Groups: {
            auto* cards = new KeyedColumn<int>([this](const int& group, QWidget* parent) -> QWidget* {
                return new GroupCard(m_model, Place::Group(static_cast<Place::Group::Value>(group)), parent);
            });
            cards->setSpacing(kSpacing);
            m_parts->cards = cards;
            body = cards;
            break;
        }
        }
        m_parts->body.show(state.body, body);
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
    // Cards that come or go in a list already showing play their way; the
    // list's first cards come with it.
    const QList<int> before = m_parts->cards->keys();
    const bool animate = !before.isEmpty() && CleanupMotion::plays(m_parts->cards);
    QWidget* stage = m_parts->cards->parentWidget();
    if (animate) {
        for (const int key : before) {
            if (!keys.contains(key))
                CleanupGhost::leave(CleanupGhost::Kind::CardOut, m_parts->cards->row(key), stage, cardCurve());
        }
    }
    m_parts->cards->setKeys(keys);
    for (const CleanupRows::Group& group : groups) {
        if (auto* card = static_cast<GroupCard*>(m_parts->cards->row(int(group.group))))
            card->setItems(group.items);
    }
    if (animate) {
        for (const int key : std::as_const(keys)) {
            if (!before.contains(key))
                CleanupGhost::enter(CleanupGhost::Kind::CardIn, m_parts->cards->row(key), stage, cardCurve());
        }
    }
}

void CleanupScreen::refreshTicks()
{
    m_parts->frame.pill->setText(CleanupRows::Texts::pill(m_model.selectedBytes()));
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
    // A tick changes only the button: it follows in place; a new sentence makes the bar again.
    const QString key = state.bar ? text : QString();
    if (key == m_parts->barKey && m_parts->bar) {
        m_parts->bar->button()->setTitle(button);
        m_parts->bar->button()->setEnabled(state.barEnabled);
        return;
    }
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
    m_parts->bar = new ActionBar(text, button, state.barEnabled, std::nullopt, [this] { FutureReply::published(m_model.cleanSelected()); });
    m_parts->bar->setObjectName(QStringLiteral("cleanup-bar"));
    m_parts->frame.bar->addWidget(m_parts->bar);
}

QWidget* makeCleanupScreen(AppModel& model, QWidget* parent) { return new CleanupScreen(model, parent); }
