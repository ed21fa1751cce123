/*
 * Builds the disk-map screen and keeps it in step with the model: the lensScanning, lensStatus and
 * lensStack signals all call refresh. refresh sets the header pose, pill and folder picker, and
 * shows either a measuring or intro card, rebuilt only when its key changes, or the map.
 * refreshMap redoes the breadcrumbs for each new stack, the rows only when the current folder
 * changes, then relinks tab order and moves keyboard focus before deleting the old widgets. Chart
 * clicks, rows, crumbs and Backspace or Escape all go through a LensRows rule into changeStack,
 * which starts the fade and writes the stack to the model.
 */
#include "screens/lens/lens_view.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/scan_cards.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/home_layout.h"
#include "screens/lens/lens_rows.h"
#include "screens/lens/lens_widgets.h"
#include "screens/lens/sunburst_chart.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The pill's name is cut to this width, so a long name never pushes the
// header apart.
constexpr double kPillNameWidth = 360;

// The chevron between two crumbs.
class Chevron : public QWidget {
public:
    // Mouse-transparent, so a click on the separator goes to the widget beneath instead of being
    // swallowed.
    explicit Chevron(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(12, 12);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        Icons::paint(painter, QRectF(1, 1, 10, 10), u"chevron.right"_s, Theme::color(Adaptive::InkSoft));
    }
};

// Only the name part is elided, to kPillNameWidth in the pill's font, so the size after " · "
// stays whole; a 600-pixel name is cut with an ellipsis at 360.
QString pillLabel(const DiskNode& node, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString name = metrics.elidedText(LensRows::shownName(node), Qt::ElideRight, kPillNameWidth);
    return name + u" · "_s + Text::bytes(node.bytes());
}

// Takes every item out of `layout`, returning its widgets (still shown).
QList<QWidget*> takeWidgets(QLayout* layout)
{
    QList<QWidget*> widgets;
    // takeAt(0) empties the layout front to back; each item is deleted but its widget is kept and
    // returned, so stretches and spacers vanish while the widgets stay parented and visible until
    // the caller hides them.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widgets.append(widget);
        delete item;
    }
    return widgets;
}

} // namespace

// The screen's widgets and layouts; cardKey and shownStack remember what was last built, so
// refresh and refreshMap can skip work when nothing changed.
struct LensView::Parts {
    QVBoxLayout* cardLayout = nullptr;
    QWidget* card = nullptr;
    QString cardKey;
    QWidget* map = nullptr;
    QHBoxLayout* crumbs = nullptr;
    QList<CrumbButton*> crumbButtons;
    SunburstChart* chart = nullptr;
    QVBoxLayout* list = nullptr;
    QList<LensRow*> rows;
    // Where the rows would be when the folder holds nothing.
    QLabel* empty = nullptr;
    FadeCover* cover = nullptr;
    GhostButton* choose = nullptr;
    // What the map shows now: the stack's ids.
    QList<QUuid> shownStack;
};

LensView::LensView(AppModel& model, QWidget* parent)
    : ScreenFrame(u"screen-lens"_s,
                  Header{Module::Lens, LensRows::Texts::title(), LensRows::Texts::subtitle(), Pose::Buscando}, parent),
      m_model(model), m_parts(new Parts)
{
    // Widgets are parented to the scroll area's content widget, while the layouts are added to the
    // frame's column.
    QWidget* content = scrollArea()->widget();
    QVBoxLayout* column = this->column();

    // A layout of its own at the top of the column holds whichever state card exists, so swapping
    // cards leaves the map and the picker in place.
    m_parts->cardLayout = new QVBoxLayout;
    m_parts->cardLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_parts->cardLayout);

    // The map: breadcrumbs, then the chart beside the list.
    m_parts->map = new QWidget(content);
    m_parts->map->setObjectName(u"lens-map"_s);
    auto* mapLayout = new QVBoxLayout(m_parts->map);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLayout->setSpacing(16);
    m_parts->crumbs = new QHBoxLayout;
    m_parts->crumbs->setSpacing(6);
    mapLayout->addLayout(m_parts->crumbs);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    m_parts->chart = new SunburstChart(m_parts->map);
    // The chart's clicks and centre presses run the same open and back rules as rows and the
    // keyboard.
    m_parts->chart->setOnOpen([this](const DiskNodePtr& node) { openNode(node); });
    m_parts->chart->setOnBack([this] { goBack(); });
    connect(m_parts->chart, &SunburstChart::hoveredChanged, this, [this] {
        // The hovered node is kept as a shared pointer, then the row tints are recomputed to mark
        // the matching row.
        m_hovered = m_parts->chart->hovered();
        refreshTints();
    });
    row->addWidget(m_parts->chart, 0, Qt::AlignTop);
    m_parts->list = new QVBoxLayout;
    m_parts->list->setSpacing(0);
    m_parts->empty = plainLabel(LensRows::Texts::empty(), systemFont(14, QFont::Medium), Adaptive::InkSoft);
    m_parts->empty->setObjectName(u"lens-empty"_s);
    m_parts->empty->hide();
    // The empty label goes first and the stretch last; refreshMap inserts rows from index 0, so
    // they sit above the label and the stretch keeps everything at the top.
    m_parts->list->addWidget(m_parts->empty);
    m_parts->list->addStretch(1);
    row->addLayout(m_parts->list, 1);
    mapLayout->addLayout(row);
    // A child of the map, so its snapshot and geometry cover exactly the map area.
    m_parts->cover = new FadeCover(m_parts->map);
    column->addWidget(m_parts->map);

    auto* chooseRow = new QHBoxLayout;
    m_parts->choose = new GhostButton(LensRows::Texts::choose(), u"folder"_s, content);
    m_parts->choose->setObjectName(u"lens-choose"_s);
    // The reply from chooseAndMap is passed to FutureReply::published, not awaited here; the
    // screen changes again through the model's signals below.
    connect(m_parts->choose, &QAbstractButton::clicked, this, [this] { FutureReply::published(m_model.chooseAndMap()); });
    chooseRow->addWidget(m_parts->choose);
    chooseRow->addStretch(1);
    column->addLayout(chooseRow);

    // All three signals run the same refresh, which reads the whole model state each time rather
    // than relying on which signal fired.
    connect(&model, &AppModel::lensScanningChanged, this, &LensView::refresh);
    connect(&model, &AppModel::lensStatusChanged, this, &LensView::refresh);
    connect(&model, &AppModel::lensStackChanged, this, &LensView::refresh);
    // Run once so the screen matches the model before any signal arrives.
    refresh();
}

LensView::~LensView() = default;

SunburstChart* LensView::chart() const { return m_parts->chart; }
GhostButton* LensView::chooseButton() const { return m_parts->choose; }
QList<LensRow*> LensView::rows() const { return m_parts->rows; }
QList<CrumbButton*> LensView::crumbs() const { return m_parts->crumbButtons; }
QWidget* LensView::stateCard() const { return m_parts->card; }

void LensView::refresh()
{
    const QList<DiskNodePtr>& stack = m_model.lensStack();
    // An empty stack gives no current folder, which screenState turns into the intro, or measuring
    // while scanning.
    const DiskNodePtr current = stack.isEmpty() ? nullptr : stack.last();
    const LensRows::ScreenState state = LensRows::screenState(m_model.lensScanning(), current != nullptr);
    header()->setPose(state.pose);
    // An empty string clears the pill; it is set only when the state allows it and a folder
    // exists.
    setPill(state.pill && current ? pillLabel(*current, WorldPill::styleFor().font) : QString());
    m_parts->choose->setVisible(state.choose);

    // The measuring card is made again for each status, as the kit's cards are.
    const QString cardKey = state.body == LensRows::Body::Measuring ? QString(u"m:"_s + m_model.lensStatus())
                            : state.body == LensRows::Body::Intro  ? u"intro"_s
                                                                   : QString();
    // Keys are "m:" plus the status while measuring, "intro" for the introduction and empty on the
    // map; a new status gives a new key, so the measuring card is replaced once per status, and
    // refreshes with the same status keep the current card.
    if (cardKey != m_parts->cardKey) {
        m_parts->cardKey = cardKey;
        if (m_parts->card) {
            m_parts->card->hide();
            // deleteLater defers destruction to the event loop, so a card whose own callback led
            // here is not destroyed while that callback still runs.
            m_parts->card->deleteLater();
            m_parts->card = nullptr;
        }
        if (state.body == LensRows::Body::Measuring) {
            m_parts->card = new ScanningCard(std::nullopt, LensRows::Texts::measuring(m_model.lensStatus()));
        } else if (state.body == LensRows::Body::Intro) {
            // The start card's button maps the home folder through the model.
            m_parts->card = new StartCard(LensRows::Texts::intro(), LensRows::Texts::draw(),
                                          [this] { FutureReply::published(m_model.map(HomeLayout::home())); });
        }
        if (m_parts->card) {
            m_parts->card->setObjectName(state.body == LensRows::Body::Measuring ? u"lens-measuring"_s
                                                                                 : u"lens-intro"_s);
            m_parts->cardLayout->addWidget(m_parts->card);
            // Tab reads the card before the folder picker under it.
            if (auto* start = m_parts->card->findChild<QAbstractButton*>())
                setTabOrder(start, m_parts->choose);
        }
    }
    // While a card shows, the hidden map keeps its crumbs and rows out of view and out of the tab
    // chain; refreshMap runs only when the map is the body.
    m_parts->map->setVisible(state.body == LensRows::Body::Map);
    if (state.body == LensRows::Body::Map)
        refreshMap();
}

void LensView::refreshMap()
{
    const QList<DiskNodePtr>& stack = m_model.lensStack();
    QList<QUuid> ids;
    for (const DiskNodePtr& node : stack) {
        if (!node)
            return; // not a map this screen can show
        ids.append(node->id());
    }
    // Comparing node ids, an unchanged stack returns here and keeps every crumb, row and the focus
    // as they are.
    if (ids == m_parts->shownStack)
        return;
    // Rows depend only on the last folder, so they are rebuilt only when its id differs or nothing
    // was shown before; going from [home, docs] to [home] is a new folder.
    const bool newFolder = m_parts->shownStack.isEmpty() || ids.last() != m_parts->shownStack.last();
    // The keyboard was on the map (a row opened, a crumb, going back): it
    // goes on to the new folder's rows, not to whatever follows the old ones.
    const QWidget* focused = QApplication::focusWidget();
    // Read before anything is rebuilt, since the widget holding focus may be one of the old ones.
    const bool focusOnMap = focused && m_parts->map->isAncestorOf(focused);
    m_parts->shownStack = ids;

    // The old crumbs and rows go only once the new ones hold the keyboard:
    // each hidden with it would hand it to the next old one first, and all
    // of them would be heard.
    QList<QWidget*> old = takeWidgets(m_parts->crumbs);
    // The old crumbs and chevrons are already in `old`; the button list starts again to match the
    // new stack.
    m_parts->crumbButtons.clear();
    // A chevron goes before each crumb but the first; only the last entry's crumb is built as the
    // current one, and each lambda captures its index, so clicking it jumps to that depth.
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (i > 0)
            m_parts->crumbs->addWidget(new Chevron(m_parts->map));
        auto* crumb = new CrumbButton(LensRows::shownName(*stack[i]), i + 1 == stack.size(), m_parts->map);
        connect(crumb, &QAbstractButton::clicked, this, [this, i] { goToCrumb(i); });
        m_parts->crumbs->addWidget(crumb);
        m_parts->crumbButtons.append(crumb);
    }
    // The stretch keeps the crumbs packed to the left; the previous one was dropped by
    // takeWidgets.
    m_parts->crumbs->addStretch(1);

    const DiskNodePtr& current = stack.last();
    // The chart offers going back from its centre only when LensRows::back would succeed, that is
    // with two or more entries.
    m_parts->chart->setCanGoBack(LensRows::back(stack).has_value());
    m_parts->chart->setRoot(current);
    if (newFolder) {
        // Old rows leave the layout but join `old`, staying alive until focus has moved.
        for (LensRow* row : std::as_const(m_parts->rows)) {
            m_parts->list->removeWidget(row);
            old.append(row);
        }
        m_parts->rows.clear();
        // The empty label shows exactly when the current folder has no children.
        m_parts->empty->setVisible(current->children().isEmpty());
        const auto open = [this](const DiskNodePtr& node) { openNode(node); };
        qsizetype at = 0;
        // Rows keep the folder's child order, inserted ahead of the empty label and the stretch.
        for (const DiskNodePtr& child : current->children()) {
            auto* row = new LensRow(child, *current, open, m_parts->map);
            m_parts->list->insertWidget(static_cast<int>(at++), row);
            m_parts->rows.append(row);
        }
    }
    // Tab follows reading order: the crumbs, then each row and its magnifier.
    QWidget* previous = nullptr;
    // Each widget is linked after the last non-null one; a null entry is skipped without breaking
    // the chain.
    const auto chain = [&previous](QWidget* next) {
        if (previous && next)
            setTabOrder(previous, next);
        if (next)
            previous = next;
    };
    for (CrumbButton* crumb : std::as_const(m_parts->crumbButtons))
        chain(crumb);
    for (LensRow* row : std::as_const(m_parts->rows)) {
        chain(row);
        chain(row->revealButton());
    }
    // The folder picker closes the chain, so Tab goes from the last row to it.
    chain(m_parts->choose);
    refreshTints();
    // Focus moves only if it was on the map and either the folder changed or the focused widget is
    // about to be deleted. A new folder with rows gives it to the first row; otherwise, for an
    // empty folder or a changed crumb path above the same folder, the last crumb takes it.
    if (focusOnMap && (newFolder || old.contains(focused))) {
        if (newFolder && !m_parts->rows.isEmpty()) {
            m_parts->rows.first()->show(); // now, not when the layout gets to it
            m_parts->rows.first()->setFocus(Qt::OtherFocusReason);
        } else if (!m_parts->crumbButtons.isEmpty()) {
            m_parts->crumbButtons.last()->show();
            m_parts->crumbButtons.last()->setFocus(Qt::OtherFocusReason);
        }
    }
    // Only now, with focus already on a new widget, are the old ones hidden and queued for
    // deletion.
    for (QWidget* widget : std::as_const(old)) {
        widget->hide();
        widget->deleteLater();
    }
}

void LensView::refreshTints()
{
    // With nothing hovered the id is a null QUuid, and the isNull check keeps it from matching any
    // row.
    const QUuid hovered = m_hovered ? m_hovered->id() : QUuid();
    for (LensRow* row : std::as_const(m_parts->rows))
        row->setTinted(!hovered.isNull() && row->node()->id() == hovered);
}

void LensView::changeStack(const QList<DiskNodePtr>& stack)
{
    // play grabs the map before the model changes it, so the fade shows the old folder dissolving
    // over the new one.
    m_parts->cover->play();
    m_model.setLensStack(stack);
    // Above the crumbs and rows the change has just made.
    m_parts->cover->raise();
}

void LensView::openNode(const DiskNodePtr& node)
{
    // Each navigation asks its LensRows rule against the model's stack and does nothing on
    // nullopt, so a refused move starts no fade.
    if (const auto next = LensRows::open(m_model.lensStack(), node))
        changeStack(*next);
}

void LensView::goBack()
{
    if (const auto next = LensRows::back(m_model.lensStack()))
        changeStack(*next);
}

void LensView::goToCrumb(qsizetype index)
{
    if (const auto next = LensRows::crumb(m_model.lensStack(), index))
        changeStack(*next);
}

void LensView::keyPressEvent(QKeyEvent* event)
{
    // Both keys go back only while the map shows; on a card they pass to the frame. At the root
    // goBack changes nothing, yet the key is still accepted.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape) && m_parts->map->isVisible()) {
        goBack();
        event->accept();
        return;
    }
    ScreenFrame::keyPressEvent(event);
}

QWidget* makeLensScreen(AppModel& model, QWidget* parent) { return new LensView(model, parent); }
