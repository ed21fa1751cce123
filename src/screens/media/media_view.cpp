/*
 * Builds the media screen and keeps it in step with the model through its change signals. The
 * constructor wires each signal to a refresh and works out the path sizes once. refreshState
 * chooses the body: a scanning card, a start card, or the tabs. When there are tabs, it fills
 * their titles and calls refreshTab. refreshTab updates the current tab in place while its shape
 * (tab plus empty or full) stays the same; otherwise rebuildTab replaces the content and fills it
 * again. Changes to marks or compression repaint only the live rows, and each path ends in
 * refreshBar, which also keeps the Tab order running tabs, content, bar.
 */
#include "screens/media/media_view.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/folder_access_card.h"
#include "design/components/module_icon.h"
#include "design/components/scan_cards.h"
#include "design/components/segmented_control.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "model/app_model.h"
#include "screens/common/duplicates_view.h"
#include "screens/common/file_preview.h"
#include "screens/common/hand_off_words.h"
#include "screens/media/card_column.h"
#include "screens/media/compress_sheet.h"
#include "screens/media/file_list.h"
#include "screens/media/similar_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Used for the tab notes and the overflow lines under a list.
QLabel* softLabel(const QString& text, double size)
{
    return plainTextLabel(text, systemFont(size), Adaptive::InkSoft);
}

// Every widget below `root` that Tab may stop at, shown and enabled or not,
// in the order the window's focus chain holds them (wherever they stand in
// it): a control hidden or disabled now keeps its place for when it comes back.
QList<QWidget*> tabWidgets(QWidget* root)
{
    QList<QWidget*> out;
    // Walks the window's focus chain once around, from root back to root. The ancestor test drops
    // widgets the chain passes that lie outside root. StrongFocus includes the TabFocus bit, so
    // such widgets count as well.
    for (QWidget* w = root->nextInFocusChain(); w != root; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && root->isAncestorOf(w))
            out.append(w);
    }
    return out;
}

// The sorted paths of the selection: the move lists them in a stable order.
QStringList marked(const QSet<QString>& selected)
{
    // A QSet has no defined order, so the paths are sorted: {"/b", "/a"} is always handed on as
    // ["/a", "/b"].
    QStringList urls(selected.cbegin(), selected.cend());
    urls.sort();
    return urls;
}

} // namespace

// Points into the widgets of the current body and tab. Each pointer is set back to null when its
// widget is replaced. tabShape records the rawValue plus "-empty" or "-full" that the tab content
// was built for. sizes caches MediaRows::sizes of the latest report.
struct MediaView::Parts {
    QVBoxLayout* noticeLayout = nullptr;
    QWidget* notice = nullptr;
    QStringList noticeFolders;
    SegmentedControl* tabs = nullptr;
    QVBoxLayout* tabLayout = nullptr;
    QWidget* tabContent = nullptr;
    QString tabShape;
    CardColumn* cards = nullptr;
    QLabel* groupsTitle = nullptr;
    QLabel* overflow = nullptr;
    FileList* files = nullptr;
    MediaRows::Sizes sizes;
};

MediaView::MediaView(AppModel& model, QWidget* parent)
    : ScreenFrame(u"screen-media"_s,
                  Header{Module::Media, MediaRows::Texts::title(), MediaRows::Texts::subtitle(), std::nullopt}, parent),
      m_model(model), m_parts(new Parts)
{
    scrollArea()->setObjectName(u"media-page"_s);
    m_parts->noticeLayout = new QVBoxLayout;
    m_parts->noticeLayout->setContentsMargins(0, 0, 0, 0);
    column()->addLayout(m_parts->noticeLayout);
    placeBody();

    connect(&model, &AppModel::clutterScanningChanged, this, &MediaView::refreshState);
    connect(&model, &AppModel::clutterDoneChanged, this, &MediaView::refreshState);
    // The sizes are recomputed before refreshState, because refreshBar sums the selection from
    // this cache; with stale sizes the button would show the old byte count.
    connect(&model, &AppModel::mediaChanged, this, [this] {
        m_parts->sizes = MediaRows::sizes(m_model.media());
        refreshState();
    });
    connect(&model, &AppModel::blockedFoldersChanged, this, &MediaView::refreshNotice);
    connect(&model, &AppModel::mediaSelectedChanged, this, &MediaView::refreshMarks);
    connect(&model, &AppModel::compressingChanged, this, &MediaView::refreshCompressing);
    connect(&model, &AppModel::handingOffChanged, this, &MediaView::refreshBar);
    connect(&model, &AppModel::movingChanged, this, &MediaView::refreshBar);
    connect(&model, &AppModel::quarantineDaysChanged, this, &MediaView::refreshBar);
    // No signal has fired yet, so the first sizes and the first state are set up here.
    m_parts->sizes = MediaRows::sizes(model.media());
    refreshState();
}

// Only the struct is freed; the widgets it points to sit in the widget tree.
MediaView::~MediaView() { delete m_parts; }

SegmentedControl* MediaView::tabs() const { return m_parts->tabs; }
// Falls back to Start when the frame has no body kind recorded.
MediaRows::Body MediaView::body() const { return bodyKind<MediaRows::Body>().value_or(MediaRows::Body::Start); }
bool MediaView::folderNoticeShown() const { return m_parts->notice != nullptr; }
FileList* MediaView::fileList() const { return m_parts->files; }

// The static cast holds because cards is set only by the Similar tab, whose rows are SimilarCards.
QList<SimilarCard*> MediaView::similarCards() const
{
    QList<SimilarCard*> out;
    if (m_parts->cards) {
        for (QWidget* row : m_parts->cards->rows())
            out.append(static_cast<SimilarCard*>(row));
    }
    return out;
}

void MediaView::setTab(MediaRows::Tab tab)
{
    if (tab == m_tab)
        return;
    // m_tab is set before setCurrent, so if the control reports the choice back, the early return
    // above stops a second rebuild.
    m_tab = tab;
    if (m_parts->tabs)
        m_parts->tabs->setCurrent(int(std::find(MediaRows::kTabs.begin(), MediaRows::kTabs.end(), tab)
                                      - MediaRows::kTabs.begin()),
                                  Anim::Instant);
    rebuildTab();
}

void MediaView::showPreview(const QString& path)
{
    // Any open preview closes first, and an empty path only closes.
    if (m_previewSheet) {
        m_previewSheet->dismiss();
        m_previewSheet = nullptr;
    }
    m_preview = path;
    if (path.isEmpty())
        return;
    // Cleared when the preview closes, by any way; it may outlive the screen.
    m_previewSheet = FilePreview::open(this, path, [self = QPointer<MediaView>(this), path] {
        if (self && self->m_preview == path)
            self->m_preview.clear();
    });
}

void MediaView::askCompress(const LooseFile& file)
{
    // The callbacks capture the model and a copy of the file, not this screen. An empty result
    // text shows no toast.
    AppModel* model = &m_model;
    // The result is told by the model, so it arrives even after the user left
    // this screen: a compression takes minutes.
    CompressSheet::present(this, file, [model, file] {
        FutureReply::whenDone(model, model->compressVideo(file), [model](const QString& text) {
            if (!text.isEmpty())
                model->notify(text, Toast::Tone::Info);
        });
    });
}

void MediaView::refreshState()
{
    const bool scanning = m_model.clutterScanning();
    const bool done = m_model.clutterDone();
    const MediaReport& report = m_model.media();
    header()->setPose(MediaRows::pose(scanning, done, report));
    // The photo and video counts appear only once a scan has finished.
    setPill(done ? MediaRows::Texts::pill(report.photos, report.videos) : QString());
    refreshNotice();

    const MediaRows::Body body = MediaRows::body(scanning, done);
    // The lambda builds a fresh body, so every pointer into the old one is dropped first.
    showBody(body, [&]() -> QWidget* {
        m_parts->tabs = nullptr;
        m_parts->tabLayout = nullptr;
        m_parts->tabContent = nullptr;
        m_parts->tabShape.clear();
        m_parts->cards = nullptr;
        m_parts->files = nullptr;
        switch (body) {
        case MediaRows::Body::Scanning:
            return new ScanningCard(std::nullopt, MediaRows::Texts::scanning());
        case MediaRows::Body::Start:
            return new StartCard(MediaRows::Texts::start(), MediaRows::Texts::search(),
                                 [this] { FutureReply::published(m_model.scanClutter()); });
        case MediaRows::Body::Tabs:
            break;
        }
        auto* made = new QWidget;
        auto* stack = new QVBoxLayout(made);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(20);
        m_parts->tabs = new SegmentedControl({}, made);
        m_parts->tabs->setObjectName(u"media-tabs"_s);
        m_parts->tabs->setMaximumWidth(600);
        m_parts->tabs->setOnChosen([this](int index) {
            // Indices outside 0 to 3 are ignored.
            if (index >= 0 && index < int(MediaRows::kTabs.size()))
                setTab(MediaRows::kTabs.at(std::size_t(index)));
        });
        stack->addWidget(m_parts->tabs);
        m_parts->tabLayout = new QVBoxLayout;
        m_parts->tabLayout->setContentsMargins(0, 0, 0, 0);
        stack->addLayout(m_parts->tabLayout);
        return made;
    });
    // m_tab outlives a body rebuild, so the tab shown before is selected again. Each title carries
    // its tab's count.
    if (m_parts->tabs) {
        QStringList options;
        for (const MediaRows::Tab tab : MediaRows::kTabs)
            options.append(MediaRows::Texts::segment(tab, MediaRows::count(report, tab)));
        m_parts->tabs->setOptions(options);
        m_parts->tabs->setCurrent(int(std::find(MediaRows::kTabs.begin(), MediaRows::kTabs.end(), m_tab)
                                      - MediaRows::kTabs.begin()),
                                  Anim::Instant);
        refreshTab();
    }
    refreshBar();
}

void MediaView::refreshNotice()
{
    const bool show = MediaRows::folderNotice(m_model.clutterScanning(), m_model.blockedFolders());
    const QStringList folders = show ? m_model.blockedFolders() : QStringList();
    // The card is remade only when its visibility or its folder list changes. For example, a scan
    // starting hides it, and the same blocked folders after the scan bring it back.
    if (folders == m_parts->noticeFolders && (m_parts->notice != nullptr) == show)
        return;
    m_parts->noticeFolders = folders;
    if (m_parts->notice) {
        // hide takes the card off screen at once; deleteLater frees it when control returns to the
        // event loop.
        m_parts->notice->hide();
        m_parts->notice->deleteLater();
        m_parts->notice = nullptr;
    }
    if (!show)
        return;
    m_parts->notice = new FolderAccessCard(
        folders, [this] { m_model.openFolderAccessSettings(); }, [this] { FutureReply::published(m_model.scanClutter()); });
    m_parts->noticeLayout->addWidget(m_parts->notice);
}

void MediaView::refreshTab()
{
    const int count = MediaRows::count(m_model.media(), m_tab);
    // A count going from 0 to 5 changes the shape from "-empty" to "-full" and rebuilds the tab; a
    // count going from 5 to 7 only updates it.
    const QString shape = MediaRows::rawValue(m_tab) + (count == 0 ? u"-empty"_s : u"-full"_s);
    if (shape != m_parts->tabShape) {
        rebuildTab();
        return;
    }
    const MediaReport& report = m_model.media();
    switch (m_tab) {
    case MediaRows::Tab::Similar: {
        if (!m_parts->cards)
            return;
        QStringList keys;
        // At most kShownGroups cards are made. With 400 groups, 150 keys are set and the overflow
        // line counts the rest.
        const int shown = std::min<int>(int(report.similar.size()), MediaRows::kShownGroups);
        keys.reserve(shown);
        for (int i = 0; i < shown; ++i)
            keys.append(report.similar.at(i).id());
        m_parts->groupsTitle->setText(MediaRows::Texts::groups(int(report.similar.size())));
        m_parts->overflow->setText(MediaRows::Texts::groupsOverflow(int(report.similar.size())));
        // The label takes no room when its text is empty, which is the case up to the limit.
        m_parts->overflow->setVisible(!m_parts->overflow->text().isEmpty());
        m_parts->cards->setKeys(keys);
        break;
    }
    case MediaRows::Tab::Videos:
    case MediaRows::Tab::Screenshots: {
        if (!m_parts->files)
            return;
        // The Videos tab lists heavyVideos and Screenshots lists screenshots; the overflow line
        // stays empty up to kShownFiles files.
        const QList<LooseFile>& files = m_tab == MediaRows::Tab::Videos ? report.heavyVideos : report.screenshots;
        m_parts->files->setFiles(files);
        m_parts->overflow->setText(MediaRows::Texts::filesOverflow(files.size()));
        m_parts->overflow->setVisible(!m_parts->overflow->text().isEmpty());
        break;
    }
    // There is nothing to update here in place; only a change between empty and full rebuilds this
    // tab.
    case MediaRows::Tab::Duplicates:
        break;
    }
    // A card whose photos changed made its tiles anew.
    placeInReadingOrder();
}

void MediaView::rebuildTab()
{
    // There is no tab layout unless the body is Tabs.
    if (!m_parts->tabLayout)
        return;
    if (m_parts->tabContent) {
        m_parts->tabContent->hide();
        m_parts->tabContent->deleteLater();
    }
    m_parts->cards = nullptr;
    m_parts->files = nullptr;
    m_parts->groupsTitle = nullptr;
    m_parts->overflow = nullptr;
    const MediaReport& report = m_model.media();
    const int count = MediaRows::count(report, m_tab);
    // The shape is recorded before the refreshTab call at the end. Its shape test therefore
    // passes, and it fills the new widgets instead of calling rebuildTab again.
    m_parts->tabShape = MediaRows::rawValue(m_tab) + (count == 0 ? u"-empty"_s : u"-full"_s);
    QWidget* made = nullptr;
    switch (m_tab) {
    case MediaRows::Tab::Similar: {
        if (count == 0) {
            made = new EmptyCard(Pose::Celebrando, MediaRows::Texts::similarEmpty());
            break;
        }
        made = new QWidget;
        auto* stack = new QVBoxLayout(made);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        auto* summary = new Card(16, made);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new ModuleIcon(Module::Media, 40, summary), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        m_parts->groupsTitle = plainTextLabel({}, systemFont(15, QFont::DemiBold), Adaptive::Ink);
        texts->addWidget(m_parts->groupsTitle);
        texts->addWidget(softLabel(MediaRows::Texts::groupsNote(), 12.5));
        row->addLayout(texts, 1);
        summary->body()->addLayout(row);
        stack->addWidget(summary);
        // The first callback makes a card for a group index, and the second points an existing
        // card at another index. Both read the model's current report, not a copy.
        auto* cards = new CardColumn(
            SimilarCard::kHeight, 12,
            [this](int index, QWidget* parent) -> QWidget* {
                return new SimilarCard(m_model, m_model.media().similar.at(index),
                                       [this](const QString& path) { showPreview(path); }, parent);
            },
            [this](QWidget* row, int index) {
                static_cast<SimilarCard*>(row)->setGroup(m_model.media().similar.at(index));
            },
            made);
        cards->setObjectName(u"media-cards"_s);
        cards->follow(scrollArea());
        // Cards made later are put back into the Tab order.
        cards->setOnRowsChanged([this] { placeInReadingOrder(); });
        m_parts->cards = cards;
        stack->addWidget(cards);
        m_parts->overflow = softLabel({}, 12);
        m_parts->overflow->setObjectName(u"media-overflow"_s);
        stack->addWidget(m_parts->overflow);
        break;
    }
    case MediaRows::Tab::Duplicates:
        made = new DuplicatesView(m_model, true);
        break;
    case MediaRows::Tab::Videos:
    case MediaRows::Tab::Screenshots: {
        const bool videos = m_tab == MediaRows::Tab::Videos;
        if (count == 0) {
            made = new EmptyCard(Pose::Celebrando,
                                 videos ? MediaRows::Texts::videosEmpty() : MediaRows::Texts::screenshotsEmpty());
            break;
        }
        made = new QWidget;
        auto* stack = new QVBoxLayout(made);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(10);
        stack->addWidget(
            softLabel(videos ? MediaRows::Texts::videosNote() : MediaRows::Texts::screenshotsNote(), 12.5));
        auto* card = new Card(0, made);
        FileList::Actions actions;
        actions.preview = [this](const QString& path) { showPreview(path); };
        actions.compress = [this](const LooseFile& file) { askCompress(file); };
        // The videos flag picks the heavy-video list's form. The preview and compress actions go
        // back to this screen.
        m_parts->files = new FileList(m_model, videos, std::move(actions), card);
        m_parts->files->follow(scrollArea());
        m_parts->files->setOnRowsChanged([this] { placeInReadingOrder(); });
        card->body()->addWidget(m_parts->files);
        stack->addWidget(card);
        m_parts->overflow = softLabel({}, 12);
        m_parts->overflow->setObjectName(u"media-overflow"_s);
        stack->addWidget(m_parts->overflow);
        break;
    }
    }
    m_parts->tabContent = made;
    m_parts->tabLayout->addWidget(made);
    refreshTab();
}

// Consecutive stops are chained pairwise: [tabs, a, b, bar button] gives tabs→a, a→b, b→bar
// button.
void MediaView::placeInReadingOrder()
{
    if (!m_parts->tabs || !m_parts->tabContent)
        return;
    QList<QWidget*> stops{m_parts->tabs};
    // Rows made as the page scrolls join the chain late: they go in by their index.
    if (m_parts->cards || m_parts->files) {
        // A FileList converts to CardColumn*, so its rows are read the same way as the look-alike
        // cards.
        CardColumn* column = m_parts->cards ? m_parts->cards : m_parts->files;
        for (QWidget* row : column->rows())
            stops += tabWidgets(row);
    } else {
        stops += tabWidgets(m_parts->tabContent);
    }
    if (bar())
        stops += tabWidgets(bar());
    for (qsizetype i = 1; i < stops.size(); ++i)
        setTabOrder(stops.at(i - 1), stops.at(i));
}

// Called when the selection changes.
void MediaView::refreshMarks()
{
    // Only what shows a mark repaints; no list is made again.
    for (SimilarCard* card : similarCards())
        card->refreshMarks();
    if (m_parts->files)
        m_parts->files->refreshMarks();
    refreshBar();
}

// Only the file list shows compression progress; the bar is refreshed because a marked video being
// compressed disables it.
void MediaView::refreshCompressing()
{
    if (m_parts->files)
        m_parts->files->refreshCompressing();
    refreshBar();
}

void MediaView::refreshBar()
{
    // There is no bar until a scan has finished.
    if (!m_model.clutterDone())
        return showBar(std::nullopt);
    const QSet<QString>& selected = m_model.mediaSelected();
    MediaRows::BarInput input;
    input.anyMarked = !selected.isEmpty();
    input.handingOff = m_model.handingOff();
    input.scanning = m_model.clutterScanning();
    input.moving = m_model.moving();
    input.markedCompressing = MediaRows::anyCompressing(selected, m_model.compressing());
    const bool hadBar = bar() != nullptr;
    // Both actions read the selection when clicked, not when the bar was built. Each hands over
    // its paths sorted.
    showBar(Bar{MediaRows::Texts::barText(m_model.quarantineDays()),
                MediaRows::Texts::barButton(MediaRows::selectedBytes(m_parts->sizes, selected)),
                MediaRows::barEnabled(input), input.handingOff ? handOffWorking() : QString(),
                ActionBar::Secondary{MediaRows::Texts::moveToDisk(),
                                     [this] { m_model.handOff(marked(m_model.mediaSelected())); }},
                [this] { FutureReply::published(m_model.moveClutter(marked(m_model.mediaSelected()))); },
                u"media-bar"_s});
    // A bar made after the tab's content goes after it all the same.
    if (!hadBar)
        placeInReadingOrder();
}

// Returns the screen as a plain widget for the caller to place.
QWidget* makeMediaScreen(AppModel& model, QWidget* parent) { return new MediaView(model, parent); }
