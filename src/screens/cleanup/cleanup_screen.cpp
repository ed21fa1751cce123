/*
 * Shows the cleanup screen and keeps it in step with the model's signals. refreshState recomputes
 * the screen state on scan, progress and findings changes, sets the header pose and pill, and
 * swaps the body card when the body kind changes. refreshGroups then syncs a column of group cards
 * keyed by group number and plays ghosts for cards that leave or arrive. refreshTicks pushes a
 * selection change into each card. refreshBar rebuilds the quarantine bar.
 */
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

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace {
// Between the header and the body, and between group cards.
constexpr int kSpacing = 22;

// Cards come and go with the soft curve (a move's removals play with it), only fading under reduce motion.
Curve cardCurve() { return MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade); }
} // namespace

// cards is cleared whenever a body is built and set only for the Groups body. scanning is a
// QPointer because the card is deleted when the body is replaced.
struct CleanupScreen::Parts {
    KeyedColumn<int>* cards = nullptr;
    QPointer<ScanningCard> scanning;
};

CleanupScreen::CleanupScreen(AppModel& model, QWidget* parent)
    : ScreenFrame(QStringLiteral("screen-cleanup"),
                  Header{Module::Cleanup, CleanupRows::Texts::title(), CleanupRows::Texts::subtitle(), std::nullopt},
                  parent, kSpacing),
      m_model(model), m_parts(new Parts)
{
    // Selection changes only need ticks and the bar; move and quarantine-day changes only need the
    // bar.
    connect(&model, &AppModel::scanningChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::progressChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::scannedOnceChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::findingsChanged, this, &CleanupScreen::refreshState);
    connect(&model, &AppModel::selectedChanged, this, &CleanupScreen::refreshTicks);
    connect(&model, &AppModel::movingChanged, this, &CleanupScreen::refreshBar);
    connect(&model, &AppModel::quarantineDaysChanged, this, &CleanupScreen::refreshBar);
    // Builds the first body from the model as it stands.
    refreshState();
}

CleanupScreen::~CleanupScreen() { delete m_parts; }

void CleanupScreen::refreshState()
{
    const CleanupRows::ScreenState state = CleanupRows::screenState(
        {m_model.scanning(), m_model.progress(), m_model.scannedOnce(), !m_model.findings().isEmpty(),
         m_model.selectedBytes(), m_model.moving()});
    header()->setPose(state.pose);
    setPill(state.pill ? CleanupRows::Texts::pill(m_model.selectedBytes()) : QString());

    // A progress step moves the scanning card's bar, and nothing else.
    if (state.body == bodyKind<CleanupRows::Body>() && state.body == CleanupRows::Body::Scanning && m_parts->scanning) {
        m_parts->scanning->setProgress(state.progress);
        return;
    }
    const bool leaving = state.body != bodyKind<CleanupRows::Body>();
    // When the groups give way to the empty body, each remaining card plays out as a ghost before
    // showBody replaces it.
    if (leaving && state.body == CleanupRows::Body::Empty && m_parts->cards && CleanupMotion::plays(m_parts->cards)) {
        // The last cards leave as any card does (the move took what they listed).
        for (const int key : m_parts->cards->keys())
            CleanupGhost::leave(CleanupGhost::Kind::CardOut, m_parts->cards->row(key), m_parts->cards->parentWidget(),
                                cardCurve());
    }
    showBody(state.body, [&]() -> QWidget* {
        // Cleared first, so refreshGroups and refreshTicks find no cards unless the Groups body is
        // built below.
        m_parts->cards = nullptr;
        switch (state.body) {
        case CleanupRows::Body::Scanning:
            m_parts->scanning = new ScanningCard(state.progress, CleanupRows::Texts::scanning());
            return m_parts->scanning;
        case CleanupRows::Body::Start:
            return new StartCard(CleanupRows::Texts::start(), CleanupRows::Texts::scan(),
                                 [this] { FutureReply::published(m_model.scanJunk()); });
        case CleanupRows::Body::Empty:
            return new EmptyCard(Pose::Celebrando, CleanupRows::Texts::empty());
        case CleanupRows::Body::Groups:
            break;
        }
        // Keys are the group values as ints, and the maker turns each back into a Place::Group.
        auto* cards = new KeyedColumn<int>([this](const int& group, QWidget* parent) -> QWidget* {
            return new GroupCard(m_model, Place::Group(static_cast<Place::Group::Value>(group)), parent);
        });
        cards->setSpacing(kSpacing);
        m_parts->cards = cards;
        return cards;
    });
    // Returns at once when the body has no cards.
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
    // The first fill of a new list does not animate; its cards arrive with the body.
    const bool animate = !before.isEmpty() && CleanupMotion::plays(m_parts->cards);
    QWidget* stage = m_parts->cards->parentWidget();
    if (animate) {
        // Leaving cards are grabbed before setKeys drops them, while they still show.
        for (const int key : before) {
            if (!keys.contains(key))
                CleanupGhost::leave(CleanupGhost::Kind::CardOut, m_parts->cards->row(key), stage, cardCurve());
        }
    }
    m_parts->cards->setKeys(keys);
    for (const CleanupRows::Group& group : groups) {
        // The null check skips any key without a card.
        if (auto* card = static_cast<GroupCard*>(m_parts->cards->row(int(group.group))))
            card->setItems(group.items);
    }
    // Arriving cards exist only after setKeys, so they are entered afterwards.
    if (animate) {
        for (const int key : std::as_const(keys)) {
            if (!before.contains(key))
                CleanupGhost::enter(CleanupGhost::Kind::CardIn, m_parts->cards->row(key), stage, cardCurve());
        }
    }
}

void CleanupScreen::refreshTicks()
{
    // The pill is refreshed only when it shows, which screenState allows only after a scan.
    if (!pillText().isEmpty())
        setPill(CleanupRows::Texts::pill(m_model.selectedBytes()));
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
    // The state is recomputed in full, so the bar's enabling follows the same rule as in
    // refreshState.
    const CleanupRows::ScreenState state = CleanupRows::screenState(
        {m_model.scanning(), m_model.progress(), m_model.scannedOnce(), !m_model.findings().isEmpty(),
         m_model.selectedBytes(), m_model.moving()});
    // No bar before a scan or when nothing was found.
    if (!state.bar)
        return showBar(std::nullopt);
    showBar(Bar{CleanupRows::Texts::barText(m_model.quarantineDays()),
                CleanupRows::Texts::barButton(m_model.selectedBytes()), state.barEnabled, QString(), std::nullopt,
                [this] { FutureReply::published(m_model.cleanSelected()); }, QStringLiteral("cleanup-bar")});
}

QWidget* makeCleanupScreen(AppModel& model, QWidget* parent) { return new CleanupScreen(model, parent); }
