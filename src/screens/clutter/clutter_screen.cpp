/*
 * Builds and keeps current the clutter screen: a folder-access notice, a body that is the scanning
 * card, the start card or the tabbed results, and an action bar. Model signals reach it through
 * three entry points: refreshState for the scan and the lists, refreshTicks for the selection,
 * refreshBar for moves, hand-offs and the quarantine length; refreshState leads on to refreshBody,
 * refreshTab, refreshTicks and refreshBar in turn. The results hold a segmented control over one
 * tab at a time: the duplicates view, a card of file rows keyed by path, or an empty card. Ticks
 * and the bar's buttons go back to the model.
 */
#include "screens/clutter/clutter_screen.h"
#include "design/components/future_reply.h"

#include "design/components/chips.h"
#include "design/components/folder_access_card.h"
#include "design/components/keyed_column.h"
#include "design/components/scan_cards.h"
#include "design/components/segmented_control.h"
#include "design/tokens/world.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/file_row.h"
#include "screens/common/hand_off_words.h"
#include "design/components/world_header.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;


// Pointers into the widgets of the current body and tab; each is set to null when the widgets it
// names are replaced, and the code tests them before use.
struct ClutterScreen::Parts {
    QVBoxLayout* noticeLayout = nullptr;
    QWidget* notice = nullptr;
    // The blocked folders joined with newlines, as last shown; the notice is rebuilt only when
    // this changes.
    QString noticeKey;
    SegmentedControl* tabs = nullptr;
    QVBoxLayout* tabLayout = nullptr;
    QWidget* tabContent = nullptr;
    // At most one of duplicates and rows is set; duplicates is tabContent itself, rows sits inside
    // the card that is tabContent.
    DuplicatesView* duplicates = nullptr;
    KeyedColumn<QString>* rows = nullptr;
    // What each listed file counts for when ticked, made when the lists change.
    ClutterRows::Sizes sizes;
};

ClutterScreen::ClutterScreen(AppModel& model, QWidget* parent)
    : ScreenFrame(u"screen-clutter"_s,
                  Header{Module::Clutter, ClutterRows::Texts::title(), ClutterRows::Texts::subtitle(), std::nullopt},
                  parent),
      m_model(model), m_parts(new Parts)
{
    m_parts->noticeLayout = new QVBoxLayout;
    m_parts->noticeLayout->setContentsMargins(0, 0, 0, 0);
    // Added before the body, so the notice stands above whatever body is shown.
    column()->addLayout(m_parts->noticeLayout);
    placeBody();

    // Anything that can change the body, the lists or the notice goes through refreshState, which
    // also rebuilds the size table.
    for (auto signal : {&AppModel::clutterScanningChanged, &AppModel::clutterDoneChanged,
                        &AppModel::blockedFoldersChanged, &AppModel::largeChanged, &AppModel::forgottenChanged,
                        &AppModel::duplicatesChanged})
        connect(&model, signal, this, &ClutterScreen::refreshState);
    connect(&model, &AppModel::clutterSelectedChanged, this, &ClutterScreen::refreshTicks);
    for (auto signal : {&AppModel::movingChanged, &AppModel::handingOffChanged, &AppModel::quarantineDaysChanged})
        connect(&model, signal, this, &ClutterScreen::refreshBar);
    // Builds the first notice, body and bar from the model as it is now.
    refreshState();
}

ClutterScreen::~ClutterScreen() { delete m_parts; }

SegmentedControl* ClutterScreen::tabs() const { return m_parts->tabs; }
DuplicatesView* ClutterScreen::duplicatesView() const { return m_parts->duplicates; }

QList<QWidget*> ClutterScreen::fileRows() const
{
    QList<QWidget*> rows;
    // Null on the duplicates tab, behind an empty card and outside the results, so the list is
    // empty then.
    if (m_parts->rows) {
        for (const QString& key : m_parts->rows->keys())
            rows.append(m_parts->rows->row(key));
    }
    return rows;
}

void ClutterScreen::refreshState()
{
    const ClutterRows::State state{m_model.clutterScanning(), m_model.clutterDone(),
                                   !m_model.duplicates().isEmpty() || !m_model.large().isEmpty()
                                       || !m_model.forgotten().isEmpty()};
    // Rebuilt here because every list change arrives through this method; a later tick only looks
    // its own paths up.
    m_parts->sizes = ClutterRows::sizes(m_model.large(), m_model.forgotten(), m_model.duplicates());
    header()->setPose(ClutterRows::pose(state));
    // The pill shows counts only after a scan has finished; before that it gets an empty string.
    setPill(state.done ? ClutterRows::Texts::pill(m_model.duplicates().size(), m_model.large().size()) : QString());

    // The folder notice, never while a scan runs.
    const QStringList blocked = state.scanning ? QStringList() : m_model.blockedFolders();
    // Comparing the joined list spares rebuilding the card when the blocked folders are unchanged;
    // during a scan the key is empty, so a shown notice is removed.
    const QString noticeKey = blocked.join(u'\n');
    if (noticeKey != m_parts->noticeKey) {
        m_parts->noticeKey = noticeKey;
        if (m_parts->notice) {
            m_parts->notice->hide();
            // The card's retry button starts a scan, which lands back here and removes the card,
            // so it is hidden at once and deleted only after the click's handling is over.
            m_parts->notice->deleteLater();
            m_parts->notice = nullptr;
        }
        if (!blocked.isEmpty()) {
            m_parts->notice = new FolderAccessCard(
                blocked, [this] { m_model.openFullDiskAccessSettings(); },
                [this] { FutureReply::published(m_model.scanClutter()); });
            m_parts->noticeLayout->addWidget(m_parts->notice);
        }
    }
    refreshBody();
    refreshBar();
}

void ClutterScreen::refreshBody()
{
    // The body depends only on scanning and done, so the third flag is passed as false.
    const ClutterRows::Body kind = ClutterRows::body({m_model.clutterScanning(), m_model.clutterDone(), false});
    showBody(kind, [&]() -> QWidget* {
        // These name widgets inside the body being replaced; clearing them first keeps refreshTab
        // and fileRows off widgets about to be deleted.
        m_parts->tabs = nullptr;
        m_parts->tabLayout = nullptr;
        m_parts->tabContent = nullptr;
        m_parts->duplicates = nullptr;
        m_parts->rows = nullptr;
        switch (kind) {
        case ClutterRows::Body::Scanning:
            return new ScanningCard(std::nullopt, ClutterRows::Texts::scanning());
        case ClutterRows::Body::Start:
            return new StartCard(ClutterRows::Texts::start(), ClutterRows::Texts::search(),
                                 [this] { FutureReply::published(m_model.scanClutter()); });
        case ClutterRows::Body::Results:
            break;
        }
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(20);
        QStringList titles;
        for (const ClutterRows::Tab tab : ClutterRows::tabs())
            titles.append(ClutterRows::title(tab));
        m_parts->tabs = new SegmentedControl(titles, body);
        m_parts->tabs->setObjectName(u"clutter-tabs"_s);
        m_parts->tabs->setMaximumWidth(480);
        // Instant, so a rebuilt control opens on the remembered tab without sliding to it.
        m_parts->tabs->setCurrent(int(ClutterRows::tabs().indexOf(m_tab)), Anim::Instant);
        // QList::value gives a default Tab for an index outside the list, which is Duplicates.
        m_parts->tabs->setOnChosen([this](int index) { setTab(ClutterRows::tabs().value(index)); });
        layout->addWidget(m_parts->tabs);
        m_parts->tabLayout = new QVBoxLayout;
        m_parts->tabLayout->setContentsMargins(0, 0, 0, 0);
        layout->addLayout(m_parts->tabLayout);
        return body;
    });
    // Outside the results tabLayout is null and refreshTab returns at once.
    refreshTab();
}

void ClutterScreen::setTab(ClutterRows::Tab tab)
{
    if (tab == m_tab)
        return;
    // m_tab is kept even outside the results, so the next results body opens on this tab.
    m_tab = tab;
    if (m_parts->tabs)
        m_parts->tabs->setCurrent(int(ClutterRows::tabs().indexOf(tab)));
    // The old tab's widgets go now; refreshTab below builds the chosen tab into the emptied
    // layout.
    if (m_parts->tabContent) {
        m_parts->tabContent->hide();
        m_parts->tabContent->deleteLater();
        m_parts->tabContent = nullptr;
        m_parts->duplicates = nullptr;
        m_parts->rows = nullptr;
    }
    refreshTab();
}

void ClutterScreen::refreshTab()
{
    if (!m_parts->tabLayout)
        return;
    if (m_tab == ClutterRows::Tab::Duplicates) {
        // Built once per visit to the tab; later calls leave it as it is.
        if (!m_parts->duplicates) {
            // The view follows the model on its own.
            m_parts->duplicates = new DuplicatesView(m_model, false);
            m_parts->tabContent = m_parts->duplicates;
            m_parts->tabLayout->addWidget(m_parts->duplicates);
        }
        return;
    }
    const QList<LooseFile>& files = m_tab == ClutterRows::Tab::Large ? m_model.large() : m_model.forgotten();
    const bool empty = files.isEmpty();
    // Content without rows is the empty card, so this says whether the empty state is what is
    // shown.
    const bool showsEmpty = m_parts->tabContent && !m_parts->rows;
    // Rebuild only when there is nothing yet or the list's emptiness flipped: a large list going
    // from 3 files to 0 swaps the row card for the empty card, while 3 files becoming 5 keeps the
    // card and its column.
    if (!m_parts->tabContent || empty != showsEmpty) {
        if (m_parts->tabContent) {
            m_parts->tabContent->hide();
            m_parts->tabContent->deleteLater();
        }
        m_parts->rows = nullptr;
        if (empty) {
            m_parts->tabContent = new EmptyCard(Pose::Celebrando, m_tab == ClutterRows::Tab::Large
                                                                      ? ClutterRows::Texts::emptyLarge()
                                                                      : ClutterRows::Texts::emptyForgotten());
        } else {
            auto* card = new Card(0);
            m_parts->rows = new KeyedColumn<QString>(
                [this](const QString& path, QWidget* parent) -> QWidget* {
                    // The third argument is false here, the value a CopyRow passes to mark when
                    // its card is not in media.
                    return new FileRow(path, FileRow::Options{true, {}},
                                       [this, path](bool on) { m_model.mark(path, on, false); }, parent);
                },
                card);
            card->body()->addWidget(m_parts->rows);
            m_parts->tabContent = card;
        }
        m_parts->tabLayout->addWidget(m_parts->tabContent);
    }
    if (!m_parts->rows)
        return;
    QList<QString> keys;
    // At most kMaxRows rows: 350 files show their first 200, in the model's order.
    const qsizetype count = qMin(files.size(), ClutterRows::kMaxRows);
    keys.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        keys.append(files.at(i).url);
    m_parts->rows->setKeys(keys);
    // One clock reading for the whole pass, so every row's "opened" text is measured from the same
    // moment.
    const QDateTime now = m_model.now();
    for (qsizetype i = 0; i < count; ++i) {
        const LooseFile& file = files.at(i);
        if (auto* row = static_cast<FileRow*>(m_parts->rows->row(file.url)))
            row->setTexts(QFileInfo(file.url).fileName(), ClutterRows::Texts::detail(file, now), Text::bytes(file.bytes));
    }
    // Sets every row's box from the selection, then refreshes the bar.
    refreshTicks();
}

void ClutterScreen::refreshTicks()
{
    // Only the rows of the large and forgotten tabs are ticked here.
    if (m_parts->rows)
        FileRow::tickAll(*m_parts->rows, m_model.clutterSelected());
    refreshBar();
}

void ClutterScreen::refreshBar()
{
    // No bar until a scan has finished.
    if (!m_model.clutterDone())
        return showBar(std::nullopt);
    const PathSet& selected = m_model.clutterSelected();
    // Both actions read the selection when pressed, sorted, rather than when the bar was built;
    // the working text shows only during a hand-off.
    showBar(Bar{ClutterRows::Texts::barText(ClutterRows::inICloud(selected), m_model.quarantineDays()),
                ClutterRows::Texts::barButton(ClutterRows::selectedBytes(m_parts->sizes, selected)),
                ClutterRows::barEnabled(!selected.isEmpty(), m_model.clutterScanning(), m_model.moving(),
                                        m_model.handingOff()),
                m_model.handingOff() ? handOffWorking() : QString(),
                ActionBar::Secondary{ClutterRows::Texts::handOff(),
                                     [this] { m_model.handOff(ClutterRows::sortedPaths(m_model.clutterSelected())); }},
                [this] {
                    FutureReply::published(
                        m_model.moveClutter(ClutterRows::sortedPaths(m_model.clutterSelected())));
                },
                u"clutter-bar"_s});
}

// Constructs the screen behind the plain-widget factory.
QWidget* makeClutterScreen(AppModel& model, QWidget* parent) { return new ClutterScreen(model, parent); }
