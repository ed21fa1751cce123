/*
 * Builds the duplicates screen and keeps it current. It shows either an empty card or a column
 * with the summary, the kind chips, the order box and one card per shown set. The model's change
 * signal for the chosen report (media or clutter) calls refresh. refresh recomputes the shown sets
 * from all(), m_kind and m_order, keeps their copies in m_shownCopies, sets the card keys and ends
 * in refreshMarks. The selection signal calls refreshMarks alone. markAll writes one new selection
 * to the model and leaves the redraw to that signal.
 */
#include "screens/common/duplicates_view.h"

#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/components/module_icon.h"
#include "design/components/scan_cards.h"
#include "design/tokens/brand.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "screens/common/duplicate_card.h"
#include "screens/common/file_preview.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

DuplicatesView::DuplicatesView(AppModel& model, bool inMedia, QWidget* parent)
    : QWidget(parent), m_model(model), m_inMedia(inMedia)
{
    setObjectName(inMedia ? u"duplicates-view-media"_s : u"duplicates-view"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // m_empty and m_content both sit directly in the outer layout; refresh keeps exactly one of
    // the two visible.
    m_empty = new EmptyCard(Pose::Celebrando, DuplicatesRows::Texts::empty(), this);
    outer->addWidget(m_empty);

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Summary: icon, the totals over every set, the two mark buttons.
    auto* summary = new QHBoxLayout;
    summary->setSpacing(16);
    summary->addWidget(new ModuleIcon(inMedia ? Module::Media : Module::Clutter, 40, m_content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = plainLabel(QString(), systemFont(15, QFont::DemiBold), Adaptive::Ink);
    m_title->setObjectName(u"duplicates-title"_s);
    texts->addWidget(m_title);
    m_line = plainLabel(QString(), systemFont(12.5), Adaptive::InkSoft);
    m_line->setWordWrap(true);
    texts->addWidget(m_line);
    summary->addLayout(texts, 1);
    summary->addSpacing(8);
    m_unmark = new GhostButton(DuplicatesRows::Texts::unmark(), u"xmark.circle"_s, m_content);
    m_unmark->setObjectName(u"unmark-all"_s);
    connect(m_unmark, &QAbstractButton::clicked, this, [this] { markAll(false); });
    summary->addWidget(m_unmark);
    m_mark = new GhostButton(DuplicatesRows::Texts::markEvery(), u"checkmark.circle"_s, m_content);
    m_mark->setObjectName(u"mark-all"_s);
    connect(m_mark, &QAbstractButton::clicked, this, [this] { markAll(true); });
    summary->addWidget(m_mark);
    column->addLayout(summary);

    // Filters: the kind chips in a row that scrolls sideways, then the order.
    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);
    auto* chipScroll = new QScrollArea(m_content);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chips are the Tab stops; the row scrolls to the one in focus.
    chipScroll->setFocusPolicy(Qt::NoFocus);
    chipScroll->setWidgetResizable(true);
    auto* chipHolder = new QWidget(chipScroll);
    m_chipRow = new QHBoxLayout(chipHolder);
    m_chipRow->setContentsMargins(0, 2, 0, 2);
    m_chipRow->setSpacing(8);
    chipScroll->setWidget(chipHolder);
    chipScroll->viewport()->setAutoFillBackground(false);
    chipHolder->setAutoFillBackground(false);
    // Measured before any chip exists (the chips come with refresh), so the 30 extra pixels must
    // hold the chips; the fixed height does not grow when they arrive.
    chipScroll->setFixedHeight(chipHolder->sizeHint().height() + 30);
    filters->addWidget(chipScroll, 1);
    filters->addSpacing(8);
    m_orderBox = new QComboBox(m_content);
    m_orderBox->setObjectName(u"duplicates-order"_s);
    m_orderBox->setFixedWidth(180);
    // Each item carries its order's raw value, so a choice maps back through orderFrom; a value
    // orderFrom rejects is ignored.
    for (const DuplicatesRows::Order order : DuplicatesRows::orders())
        m_orderBox->addItem(DuplicatesRows::title(order), DuplicatesRows::rawValue(order));
    // activated fires only on a user's choice, not on the setCurrentIndex in refresh, so syncing
    // the box never loops back into setOrder.
    connect(m_orderBox, &QComboBox::activated, this, [this](int index) {
        if (const auto order = DuplicatesRows::orderFrom(m_orderBox->itemData(index).toString()))
            setOrder(*order);
    });
    filters->addWidget(m_orderBox);
    column->addLayout(filters);

    // The factory builds a card for an id by finding its set in all(); an id with no matching set
    // gets a bare widget, which the qobject_casts below then skip.
    m_cards = new KeyedColumn<QString>(
        [this](const QString& id, QWidget* parent) -> QWidget* {
            for (const DuplicateSet& set : all()) {
                if (set.id() == id)
                    return new DuplicateCard(m_model, set, m_inMedia,
                                             [this](const QString& path) { setPreview(path); }, parent);
            }
            return new QWidget(parent);
        },
        m_content);
    m_cards->setSpacing(12);
    column->addWidget(m_cards);

    m_more = plainLabel(QString(), systemFont(12), Adaptive::InkSoft);
    m_more->setObjectName(u"duplicates-more"_s);
    column->addWidget(m_more);
    outer->addWidget(m_content);

    // inMedia picks which pair of model signals drives the view: sets changed means a full
    // refresh, selection changed means marks only.
    if (inMedia) {
        connect(&model, &AppModel::mediaChanged, this, &DuplicatesView::refresh);
        connect(&model, &AppModel::mediaSelectedChanged, this, &DuplicatesView::refreshMarks);
    } else {
        connect(&model, &AppModel::duplicatesChanged, this, &DuplicatesView::refresh);
        connect(&model, &AppModel::clutterSelectedChanged, this, &DuplicatesView::refreshMarks);
    }
    // Fills the view at once, so the chips, title and cards exist before it is first shown.
    refresh();
}

DuplicatesView::~DuplicatesView()
{
    // A sheet still open is dismissed with the view; the QPointer is null if the sheet is already
    // gone.
    if (m_previewSheet)
        m_previewSheet->dismiss();
}

QList<DuplicateSet> DuplicatesView::all() const
{
    // Returns the sets by value on each call, so shownSets, refresh and the card factory each read
    // the model's current sets.
    return m_inMedia ? m_model.media().duplicates : m_model.duplicates();
}

QList<DuplicateSet> DuplicatesView::shownSets() const { return DuplicatesRows::shown(all(), m_kind, m_order); }

const QSet<QString>& DuplicatesView::selection() const
{
    return m_inMedia ? m_model.mediaSelected() : m_model.clutterSelected();
}

bool DuplicatesView::showsEmpty() const { return !m_empty->isHidden(); }

void DuplicatesView::setKind(std::optional<FileKind> kind)
{
    // An unchanged kind returns early and skips a full refresh; setOrder does the same.
    if (kind == m_kind)
        return;
    m_kind = kind;
    refresh();
}

void DuplicatesView::setOrder(DuplicatesRows::Order order)
{
    if (order == m_order)
        return;
    m_order = order;
    refresh();
}

void DuplicatesView::setPreview(const QString& path)
{
    // The old sheet is dismissed before m_preview changes. Its closed callback then still sees its
    // own path and clears m_preview, and the new path is written after that.
    if (m_previewSheet) {
        m_previewSheet->dismiss();
        m_previewSheet = nullptr;
    }
    m_preview = path;
    // An empty path only closes the open preview.
    if (path.isEmpty())
        return;
    // The preview may outlive the view (the window closes it last).
    m_previewSheet = FilePreview::open(this, path, [self = QPointer<DuplicatesView>(this), path] {
        if (self && self->m_preview == path)
            self->m_preview.clear();
    });
}

void DuplicatesView::markAll(bool on)
{
    // Only m_shownCopies is touched: the copies of every set under the current kind, past the last
    // card too. Marks on other kinds stay. With selection {a} and copies [b, c], on gives {a, b,
    // c} and off gives {a}.
    const QSet<QString> next = DuplicatesRows::withMarks(selection(), m_shownCopies, on);
    if (m_inMedia)
        m_model.setMediaSelected(next);
    else
        m_model.setClutterSelected(next);
}

QList<FilterChip*> DuplicatesView::chips() const
{
    // Walks the chip row's layout; the trailing stretch has no widget and is skipped.
    QList<FilterChip*> chips;
    for (int i = 0; i < m_chipRow->count(); ++i) {
        if (auto* chip = qobject_cast<FilterChip*>(m_chipRow->itemAt(i)->widget()))
            chips.append(chip);
    }
    return chips;
}

QList<QString> DuplicatesView::cardKeys() const { return m_cards->keys(); }

DuplicateCard* DuplicatesView::card(const QString& id) const { return qobject_cast<DuplicateCard*>(m_cards->row(id)); }

void DuplicatesView::rebuildChips()
{
    const QList<DuplicatesRows::Chip> chips = DuplicatesRows::chips(all());
    // The key is the chosen kind's raw value, then "|raw:count" per chip, with an empty raw value
    // for All. An unchanged key keeps the same chip buttons.
    QString key = m_kind ? m_kind->rawValue() : QString();
    for (const DuplicatesRows::Chip& chip : chips)
        key += u'|' + (chip.kind ? chip.kind->rawValue() : QString()) + u':' + QString::number(chip.count);
    if (key == m_chipKey)
        return;
    m_chipKey = key;
    // Empties the row, stretch included. Widgets are hidden at once but deleted later, since a
    // chip's own click can reach here through setKind and refresh.
    while (QLayoutItem* item = m_chipRow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const DuplicatesRows::Chip& chip : chips) {
        // nullopt equals nullopt, so the All chip is the selected one when no kind is chosen.
        const bool selected = chip.kind == m_kind;
        auto* button = new FilterChip(chip.kind ? chip.kind->title() : DuplicatesRows::Texts::all(),
                                      chip.kind ? DuplicatesRows::symbol(*chip.kind) : QString(), chip.count, selected,
                                      m_chipRow->parentWidget());
        button->setObjectName(chip.kind ? u"chip-"_s + chip.kind->rawValue() : u"chip-all"_s);
        const std::optional<FileKind> kind = chip.kind;
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            // The chosen chip pressed again shows every kind.
            setKind(kind && kind == m_kind ? std::nullopt : kind);
        });
        m_chipRow->addWidget(button);
    }
    // The stretch packs the chips to the left of the scrolling row.
    m_chipRow->addStretch(1);
}

void DuplicatesView::refresh()
{
    const QList<DuplicateSet> sets = all();
    m_empty->setVisible(sets.isEmpty());
    m_content->setVisible(!sets.isEmpty());
    if (sets.isEmpty()) {
        // With no sets, the copies and cards are cleared so markAll has nothing to touch;
        // refreshMarks returns early since the content is hidden.
        m_shownCopies.clear();
        m_cards->setKeys({});
        return;
    }
    // The title and the saving line count every set, not only the kind filtered in.
    m_title->setText(DuplicatesRows::Texts::title(sets.size()));
    m_line->setText(DuplicatesRows::Texts::line(DuplicatesRows::totalSaving(sets)));
    rebuildChips();
    // Syncs the box to m_order, for instance after setOrder is called in code.
    m_orderBox->setCurrentIndex(int(DuplicatesRows::orders().indexOf(m_order)));

    const QList<DuplicateSet> shown = DuplicatesRows::shown(sets, m_kind, m_order);
    m_shownCopies = DuplicatesRows::copies(shown);
    QList<QString> keys;
    // Cards stop at kMaxCards. With 250 shown sets, 200 cards are built and the closing line
    // reports 50 hidden, while m_shownCopies still holds the copies of all 250.
    const qsizetype cards = qMin(shown.size(), DuplicatesRows::kMaxCards);
    keys.reserve(cards);
    for (qsizetype i = 0; i < cards; ++i)
        keys.append(shown.at(i).id());
    m_cards->setKeys(keys);
    // Each card is handed its set from this pass; the factory's bare widget fails the cast and is
    // skipped.
    for (qsizetype i = 0; i < cards; ++i) {
        if (auto* card = qobject_cast<DuplicateCard*>(m_cards->row(keys.at(i))))
            card->setSet(shown.at(i));
    }
    const qsizetype hidden = shown.size() - cards;
    m_more->setVisible(hidden > 0);
    m_more->setText(hidden > 0 ? DuplicatesRows::Texts::more(hidden) : QString());
    refreshMarks();
}

void DuplicatesView::refreshMarks()
{
    // Hidden content means there are no sets, so there are no marks to show.
    if (m_content->isHidden())
        return;
    const qsizetype marked = DuplicatesRows::markedCount(m_shownCopies, selection());
    m_unmark->setVisible(marked > 0);
    // With 3 shown copies and 3 marked, "Mark every copy" turns into its all-marked title and is
    // disabled. With none marked, Unmark hides.
    const bool allMarked = marked == m_shownCopies.size();
    m_mark->setTitle(allMarked ? DuplicatesRows::Texts::allMarked() : DuplicatesRows::Texts::markEvery());
    m_mark->setEnabled(!allMarked);
    // Each card then updates its own boxes from the selection.
    for (const QString& key : m_cards->keys()) {
        if (auto* card = qobject_cast<DuplicateCard*>(m_cards->row(key)))
            card->refreshMarks();
    }
}
