#include "screens/cleanup/cleanup_widgets.h"

#include "screens/common/reveal_words.h"
#include "screens/common/symbol_button.h"

#include "design/components/accessible_buttons.h"
#include "design/components/accessible_rows.h"
#include "design/components/chips.h"
#include "design/components/decoration.h"
#include "design/components/fit_label.h"
#include "design/components/keyed_column.h"
#include "design/components/kit_helpers.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "screens/cleanup/cleanup_motion.h"
#include "screens/cleanup/cleanup_rows.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDividerInset = 54;

// The widgets of a row that Tab stops at, in their order.
QList<QWidget*> tabStops(QWidget* row)
{
    const auto* finding = qobject_cast<FindingRow*>(row);
    if (!finding)
        return {};
    return {finding->box(), finding->revealButton(), finding->infoButton()};
}

// Whether Tab may stop at `w` now.
bool takesTab(const QWidget* w) { return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus); }

QLabel* textLabel(const QString& text, const QFont& font, Tone tone)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    paintInTone(label, tone);
    return label;
}

// Outside text on one line: breaks and tabs read as spaces.
QString oneLine(QString text)
{
    for (QChar& c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

// "Open now" or "Grows back": the kit's symbol before the words, on no capsule.
// The words follow the language at their next paint.
class MarkPill : public Pill {
public:
    explicit MarkPill(QWidget* parent) : Pill(parent) {}
    void setMark(CleanupRows::Mark mark)
    {
        if (mark == m_mark)
            return;
        m_mark = mark;
        updateGeometry();
        update();
    }
    [[nodiscard]] QString text() const override
    {
        switch (m_mark) {
        case CleanupRows::Mark::OpenNow:
            return CleanupRows::Texts::openNow();
        case CleanupRows::Mark::GrowsBack:
            return CleanupRows::Texts::growsBack();
        case CleanupRows::Mark::None:
            break;
        }
        return {};
    }
    [[nodiscard]] Style style() const override
    {
        const bool open = m_mark == CleanupRows::Mark::OpenNow;
        return {systemFont(11, open ? QFont::DemiBold : QFont::Normal),
                open ? Theme::accent(Accent::Warning) : Theme::color(Adaptive::InkSoft), QColor(Qt::transparent), 0, 0,
                CleanupRows::markSymbol(m_mark)};
    }

private:
    CleanupRows::Mark m_mark = CleanupRows::Mark::None;
};

} // namespace

// ---- FindingRow ----

FindingRow::FindingRow(AppModel& model, const Finding& finding, QWidget* parent)
    : QWidget(parent), m_model(model), m_finding(finding)
{
    setObjectName(QStringLiteral("finding-row"));
    AccessibleButtons::setRole(this, QAccessible::ListItem);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 9, 16, 9);
    layout->setSpacing(12);

    m_box = new QCheckBox(this);
    // Written only from a click: a refresh under a blocker never writes.
    connect(m_box, &QCheckBox::clicked, this, [this](bool on) { m_model.setTicked({m_finding.path}, on); });
    layout->addWidget(m_box);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new FitLabel(QString(), this);
    m_name->setFont(systemFont(13.5, QFont::Medium));
    m_name->setColor(Adaptive::Ink);
    m_place = new FitLabel(QString(), this);
    m_place->setFont(systemFont(11.5));
    m_place->setColor(Adaptive::InkSoft);
    texts->addWidget(m_name);
    texts->addWidget(m_place);
    layout->addLayout(texts, 1);

    m_mark = new MarkPill(this);
    layout->addWidget(m_mark);

    m_chipSlot = new QWidget(this);
    auto* chipLayout = new QHBoxLayout(m_chipSlot);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chipSlot);

    m_reveal = new SymbolButton(QStringLiteral("magnifyingglass"), Accent::Blue, 15, this);
    m_reveal->setToolTip(CleanupRows::Texts::reveal());
    m_reveal->setAccessibleName(CleanupRows::Texts::reveal());
    m_reveal->hide();
    // The keyboard on the row shows it as the pointer does: Tab goes from
    // the box to it, then to the "?".
    m_box->installEventFilter(this);
    m_reveal->installEventFilter(this);
    // The item vanished meanwhile: the file manager is still asked, nothing is reported.
    connect(m_reveal, &QAbstractButton::clicked, this, [this] { FileReveal::show({m_finding.path}); });
    layout->addWidget(m_reveal);

    m_info = new SymbolButton(QStringLiteral("questionmark.circle"), Accent::Blue, 16, this);
    m_info->setToolTip(CleanupRows::Texts::whatIsThis());
    m_info->setAccessibleName(CleanupRows::Texts::whatIsThis());
    connect(m_info, &QAbstractButton::clicked, this, [this] { PlaceExplanation::toggle(m_info, m_finding); });
    m_info->installEventFilter(this);
    layout->addWidget(m_info);

    m_size = textLabel(QString(), systemFont(13, QFont::DemiBold), Adaptive::Ink);
    m_size->setFixedWidth(80);
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_size);

    setFinding(finding, false);
}

void FindingRow::setFinding(const Finding& finding, bool last)
{
    const QString language = Text::pick("en", "es");
    // The name may read a .desktop file: only when the row is made or the language changed.
    if (m_nameLanguage != language || finding.path != m_finding.path || m_name->text().isEmpty()) {
        m_name->setText(oneLine(finding.name()));
        m_nameLanguage = language;
        AccessibleButtons::nameAfterFile(m_box, finding.path, m_name->text());
        AccessibleButtons::nameAfterFile(this, finding.path, m_name->text());
        // Every row has these two: Tab tells them apart by the item they are about.
        m_info->setAccessibleName(CleanupRows::Texts::whatIsThisAbout(m_name->text()));
        m_reveal->setAccessibleName(revealItemText(m_name->text()));
    }
    const bool chipChanged = !m_chip || finding.place.safety != m_finding.place.safety;
    m_finding = finding;
    m_place->setText(oneLine(finding.place.title));
    const CleanupRows::Mark mark = CleanupRows::mark(finding);
    static_cast<MarkPill*>(m_mark)->setMark(mark);
    m_mark->setVisible(mark != CleanupRows::Mark::None);
    Kit::setWrappingToolTip(m_mark, mark == CleanupRows::Mark::OpenNow ? CleanupRows::Texts::openNowHelp() : QString());
    if (chipChanged) {
        delete m_chip;
        m_chip = new SafetyChip(finding.place.safety, m_chipSlot);
        m_chipSlot->layout()->addWidget(m_chip);
    }
    m_size->setText(Text::bytes(finding.bytes));
    m_box->setEnabled(CleanupRows::selectable(finding));
    if (m_last != last) {
        m_last = last;
        update();
    }
}

void FindingRow::refreshTick(const QSet<QString>& selected)
{
    const QSignalBlocker blocker(m_box);
    m_box->setChecked(CleanupRows::rowTicked(m_finding, selected));
}

void FindingRow::recheckHover() { setHover(underMouse()); }

void FindingRow::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    showReveal();
    update();
}

void FindingRow::showReveal() { m_reveal->setVisible(m_hover || m_keyboard); }

bool FindingRow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Brought by Tab or assistive technology, not by a click (the pointer
        // is on the row then, and its leaving hides the reveal as before).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason)
            m_keyboard = true;
        showReveal();
    } else if (event->type() == QEvent::FocusOut) {
        // The focus is already where it goes when the old control hears it leave.
        const QWidget* focused = QApplication::focusWidget();
        if (!focused || !isAncestorOf(focused))
            m_keyboard = false;
        showReveal();
    }
    return QWidget::eventFilter(watched, event);
}

void FindingRow::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void FindingRow::leaveEvent(QEvent* event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}

void FindingRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_hover) {
        QColor tint = Brand::blue();
        tint.setAlphaF(0.04F);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath area;
        if (m_last) {
            // The card's rounded bottom corners: the tint stays inside the card.
            const QRectF r = QRectF(rect()).adjusted(0.5, 0, -0.5, -0.5);
            area.addRoundedRect(r.adjusted(0, -30, 0, 0), 21.5, 21.5);
            area = area.intersected([&r] {
                QPainterPath box;
                box.addRect(r);
                return box;
            }());
        } else {
            area.addRect(QRectF(rect()));
        }
        painter.fillPath(area, tint);
    }
    if (!m_last)
        painter.fillRect(QRectF(kDividerInset, height() - 1, width() - kDividerInset, 1),
                         Theme::color(Adaptive::Hairline));
}

// ---- GroupCard ----

GroupCard::GroupCard(AppModel& model, Place::Group group, QWidget* parent)
    : QWidget(parent), m_model(model), m_group(group)
{
    setObjectName(QStringLiteral("group-") + group.rawValue());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QHBoxLayout;
    m_header->setContentsMargins(16, 16, 16, 16);
    m_header->setSpacing(12);
    auto* icon = new SymbolButton(CleanupRows::symbol(group), Accent::Blue, 18, this);
    icon->setFixedWidth(26);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    Decoration::hideFromAccessibility(icon);
    m_header->addWidget(icon);
    m_title = textLabel(group.title(), systemFont(15, QFont::DemiBold), Adaptive::Ink);
    m_header->addWidget(m_title);
    m_count = textLabel(QString(), systemFont(12, QFont::DemiBold), Adaptive::InkSoft);
    m_header->addWidget(m_count);
    m_header->addStretch(1);
    m_total = textLabel(QString(), Font::geist(16, QFont::DemiBold), Adaptive::Ink);
    m_header->addWidget(m_total);
    m_selectAll = new QCheckBox(this);
    m_selectAll->setAccessibleName(group.title());
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool on) {
        const QStringList paths = CleanupRows::selectablePaths(m_items);
        if (!paths.isEmpty())
            m_model.setTicked(paths, on);
        else
            refreshTicks(m_model.selected()); // nothing to change: stays unticked
    });
    m_header->addWidget(m_selectAll);
    m_fold = new SymbolButton(QStringLiteral("chevron.down"), Adaptive::InkSoft, 14, this);
    connect(m_fold, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    m_header->addWidget(m_fold);
    column->addLayout(m_header);

    // What folds away: the divider, the rows and the more line.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("group-body"));
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* divider = new QWidget(m_body);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    paintInTone(divider, Adaptive::Hairline, QPalette::Window);
    body->addWidget(divider);

    m_rows = new KeyedColumn<QString>(
        [this](const QString& path, QWidget* parent) -> QWidget* {
            for (const Finding& item : std::as_const(m_items)) {
                if (item.path == path)
                    return new FindingRow(m_model, item, parent);
            }
            return new QWidget(parent);
        },
        m_body);
    body->addWidget(m_rows);
    // A list of every shown row for assistive technology, those not made
    // yet too: they are heard by their file's name, ticked as the model
    // says, and their box is made and clicked on a Toggle.
    AccessibleRows::describe(
        m_rows,
        {[this] { return int(m_shown.size()); },
         [this](int row) -> QWidget* { return row < m_rows->keys().size() ? m_rows->row(m_shown.at(row)) : nullptr; },
         [this](const QWidget* widget) {
             const QStringList& made = m_rows->keys();
             for (qsizetype i = 0; i < made.size(); ++i) {
                 if (m_rows->row(made.at(i)) == widget)
                     return int(i);
             }
             return -1;
         },
         [this](int row) {
             const Finding& item = m_items.at(row);
             return AccessibleRows::Text{oneLine(item.name()), QFileInfo(item.path).path(),
                                         m_model.selected().contains(item.path), {}};
         },
         [this](int row, const QString& action) {
             if (action != QAccessibleActionInterface::toggleAction())
                 return;
             if (FindingRow* made = this->row(m_shown.at(row)))
                 made->box()->click();
         }});

    // Tab passes through it to the rows it stands for; the list above
    // already holds them for assistive technology.
    m_rest = new QWidget(m_body);
    Decoration::leaveOutOfTree(m_rest);
    m_rest->setObjectName(QStringLiteral("group-rest"));
    m_rest->setFixedHeight(0);
    m_rest->setFocusPolicy(Qt::NoFocus);
    m_rest->installEventFilter(this);
    body->addWidget(m_rest);

    m_more = textLabel(QString(), systemFont(12), Adaptive::InkSoft);
    m_more->setContentsMargins(12, 12, 12, 12);
    body->addWidget(m_more);
    column->addWidget(m_body);

    m_angle.setOnStep([this] { static_cast<SymbolButton*>(m_fold)->setAngle(m_angle.value()); });
    m_unfolded.setClamped(true);
    m_unfolded.setOnStep([this] { stepFold(); });
    m_unfolded.setOnFinished([this] { endFold(); });
}

void GroupCard::setItems(const QList<Finding>& items)
{
    m_items = items;
    m_title->setText(m_group.title());
    m_count->setText(QString::number(items.size()));
    m_total->setText(Text::bytes(CleanupRows::total(items)));
    const qsizetype shown = CleanupRows::shownRows(items.size());
    QStringList keys;
    keys.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        keys.append(items.at(i).path);

    // Rows made stay made while shown, and the first row is always made: it
    // gives the height the rest stand in for.
    const QStringList before = m_rows->keys();
    const QSet<QString> made(before.cbegin(), before.cend());
    qsizetype count = std::min<qsizetype>(1, shown);
    for (qsizetype i = 0; i < shown; ++i) {
        if (made.contains(keys.at(i)))
            count = i + 1;
    }
    const QStringList shownBefore = m_shown;
    m_shown = keys;

    // Rows that come or go in a card already showing play their way (after a
    // move, with the move's soft curve); a card's first rows come with it.
    const bool animate = !before.isEmpty() && m_open && CleanupMotion::plays(m_rows);
    const Curve curve = MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade);
    if (animate) {
        for (const QString& key : before) {
            if (!keys.contains(key))
                CleanupGhost::leave(CleanupGhost::Kind::RowOut, m_rows->row(key), m_body, curve);
        }
    }
    const QStringList madeKeys = keys.first(count);
    m_rows->setKeys(madeKeys);
    for (qsizetype i = 0; i < count; ++i) {
        if (auto* row = static_cast<FindingRow*>(m_rows->row(keys.at(i))))
            row->setFinding(items.at(i), i == shown - 1);
    }
    // Tab goes from the header to its rows, as they read: the rows are made
    // after every card's header, so by default they would come after them all.
    QWidget* previous = m_fold;
    for (const QString& key : madeKeys) {
        for (QWidget* stop : tabStops(m_rows->row(key))) {
            setTabOrder(previous, stop);
            previous = stop;
        }
    }
    if (animate) {
        for (const QString& key : madeKeys) {
            if (!shownBefore.contains(key))
                CleanupGhost::enter(CleanupGhost::Kind::RowIn, m_rows->row(key), m_body, curve);
        }
    }
    if (count > 0)
        m_rowHeight = m_rows->row(keys.first())->sizeHint().height();
    placeRest();
    refreshFoldName();
    m_more->setText(CleanupRows::moreText(items.size()));
    m_more->setVisible(!m_more->text().isEmpty());
    refreshTicks(m_model.selected());
    AccessibleRows::changed(m_rows);
    for (const QString& key : madeKeys) {
        if (auto* row = static_cast<FindingRow*>(m_rows->row(key)))
            row->recheckHover();
    }
    askNearRows();
}

void GroupCard::placeRest()
{
    const qsizetype made = m_rows->keys().size();
    const qsizetype rest = m_shown.size() - made;
    m_rest->setFixedHeight(int(rest) * m_rowHeight);
    m_rest->setFocusPolicy(rest > 0 ? Qt::TabFocus : Qt::NoFocus);
    // Focus passes through it to the next row's box: it goes by that box's name.
    if (rest > 0) {
        const Finding& next = m_items.at(made);
        AccessibleButtons::nameAfterFile(m_rest, next.path, oneLine(next.name()));
        m_rest->setAccessibleDescription(CleanupRows::Texts::rowsBelow(rest));
    } else {
        m_rest->setAccessibleName(QString());
        m_rest->setAccessibleDescription(QString());
    }
    // Tab reaches the rows still to be made right after the last one made.
    if (rest > 0 && made > 0) {
        const QList<QWidget*> stops = tabStops(m_rows->row(m_rows->keys().last()));
        if (!stops.isEmpty())
            setTabOrder(stops.last(), m_rest);
    }
}

bool GroupCard::makeRows(qsizetype count)
{
    count = std::min(count, m_shown.size());
    const qsizetype from = m_rows->keys().size();
    if (count <= from)
        return false;
    // The stand-in shrinks first: no layout ever counts a row twice.
    m_rest->setFixedHeight(int(m_shown.size() - count) * m_rowHeight);
    m_rows->setKeys(m_shown.first(count));
    QWidget* previous = nullptr;
    if (from > 0) {
        const QList<QWidget*> stops = tabStops(m_rows->row(m_shown.at(from - 1)));
        previous = stops.isEmpty() ? nullptr : stops.last();
    }
    const QSet<QString>& selected = m_model.selected();
    for (qsizetype i = from; i < count; ++i) {
        auto* row = static_cast<FindingRow*>(m_rows->row(m_shown.at(i)));
        if (!row)
            continue;
        row->setFinding(m_items.at(i), i == m_shown.size() - 1);
        row->refreshTick(selected);
        // A row made later joins the focus chain where it shows, not at the window's end.
        for (QWidget* stop : tabStops(row)) {
            if (previous)
                setTabOrder(previous, stop);
            previous = stop;
        }
    }
    placeRest();
    return true;
}

void GroupCard::makeNearRows()
{
    m_nearAsked = false;
    if (m_rows->keys().size() >= m_shown.size() || !m_rest->isVisible() || m_rowHeight <= 0)
        return;
    if (!m_page) {
        makeRows(m_shown.size());
        return;
    }
    // The view and a few rows below it: a scroll makes its rows before it paints.
    const QWidget* port = m_page->viewport();
    const int reach = port->height() + 3 * m_rowHeight;
    const int top = m_rest->mapTo(port, QPoint(0, 0)).y();
    if (top >= reach)
        return;
    if (!makeRows(m_rows->keys().size() + (reach - top + m_rowHeight - 1) / m_rowHeight))
        return;
    // The rows take the stand-in's place at once, before anything paints.
    m_body->layout()->activate();
    m_rows->layout()->activate();
}

void GroupCard::askNearRows()
{
    if (m_nearAsked || m_rows->keys().size() >= m_shown.size())
        return;
    m_nearAsked = true;
    QMetaObject::invokeMethod(this, [this] { makeNearRows(); }, Qt::QueuedConnection);
}

void GroupCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QAbstractScrollArea* page = nullptr;
    for (QWidget* w = parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<QAbstractScrollArea*>(w);
    if (page != m_page) {
        if (m_page)
            m_page->verticalScrollBar()->disconnect(this);
        m_page = page;
        if (page) {
            connect(page->verticalScrollBar(), &QScrollBar::valueChanged, this, &GroupCard::askNearRows);
            connect(page->verticalScrollBar(), &QScrollBar::rangeChanged, this, &GroupCard::askNearRows);
        }
    }
    askNearRows();
}

void GroupCard::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    askNearRows();
}

bool GroupCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_rest || event->type() != QEvent::FocusIn)
        return QWidget::eventFilter(watched, event);
    // Tab reached the rows still to be made: make them all and give the focus
    // on to the first (or, going back, the last) of them that takes it.
    const bool back = static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason;
    const qsizetype from = m_rows->keys().size();
    makeRows(m_shown.size());
    m_body->layout()->activate();
    m_rows->layout()->activate();
    QList<QWidget*> stops;
    for (qsizetype i = from; i < m_shown.size(); ++i) {
        if (QWidget* row = m_rows->row(m_shown.at(i)))
            stops.append(tabStops(row));
    }
    if (back)
        std::reverse(stops.begin(), stops.end());
    const auto target = std::find_if(stops.cbegin(), stops.cend(), takesTab);
    if (target == stops.cend())
        return false;
    QWidget* next = *target;
    next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // The scroll area followed the stand-in; it follows the row once it is laid out.
    QTimer::singleShot(0, next, [this, next] {
        if (auto* area = qobject_cast<QScrollArea*>(m_page.data()); area && next->hasFocus())
            area->ensureWidgetVisible(next);
    });
    return false;
}

void GroupCard::refreshTicks(const QSet<QString>& selected)
{
    {
        const QSignalBlocker blocker(m_selectAll);
        m_selectAll->setChecked(CleanupRows::allSelected(m_items, selected));
    }
    for (const QString& key : m_rows->keys()) {
        if (auto* row = static_cast<FindingRow*>(m_rows->row(key)))
            row->refreshTick(selected);
    }
}

FindingRow* GroupCard::row(const QString& path)
{
    const qsizetype at = m_shown.indexOf(path);
    if (at < 0)
        return nullptr;
    makeRows(at + 1);
    return static_cast<FindingRow*>(m_rows->row(path));
}

int GroupCard::rowCount() const { return int(m_shown.size()); }

void GroupCard::refreshFoldName()
{
    m_fold->setAccessibleName(CleanupRows::Texts::fold(m_open, m_items.size(), m_group.title()));
    AccessibleButtons::setExpanded(m_fold, m_open);
}

int GroupCard::madeRows() const { return int(m_rows->keys().size()); }

bool GroupCard::folding() const { return m_unfolded.running(); }

void GroupCard::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    refreshFoldName();
    // The fold's picture shows every row, laid out.
    const bool made = makeRows(m_shown.size());
    // The fold plays as named, reduce motion or not; under reduce motion the
    // rows only fade, without their slide.
    const Curve curve = MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept);
    const double target = open ? 1.0 : 0.0;
    if (!CleanupMotion::plays(this)) {
        m_angle.jump(open ? 0.0 : -90.0);
        static_cast<SymbolButton*>(m_fold)->setAngle(m_angle.value());
        m_unfolded.jump(target);
        endFold();
        return;
    }
    m_angle.start(open ? 0.0 : -90.0, curve);
    // The body's picture plays in the card while the card's height follows it.
    m_foldedHeight = m_header->sizeHint().height();
    m_openHeight = m_foldedHeight + m_body->sizeHint().height();
    if (!m_unfolded.running()) {
        setFixedHeight(height());
        if (open) {
            m_body->setGeometry(0, m_foldedHeight, width(), m_openHeight - m_foldedHeight);
            m_body->show();
        }
        if (made) {
            m_body->layout()->activate();
            m_rows->layout()->activate();
        }
        m_picture = Kit::grabTransparent(m_body);
        m_body->hide();
    }
    m_unfolded.start(target, curve);
}

void GroupCard::stepFold()
{
    const double unfolded = std::clamp(m_unfolded.value(), 0.0, 1.0);
    setFixedHeight(int(std::lround(m_foldedHeight + (m_openHeight - m_foldedHeight) * unfolded)));
    update();
}

void GroupCard::endFold()
{
    m_picture = QPixmap();
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    m_body->setVisible(m_open);
    update();
}

void GroupCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::color(Adaptive::Card);
    fill.setAlphaF(0.85F);
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.setBrush(fill);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(card, 22, 22);
    if (m_unfolded.running() && !m_picture.isNull()) {
        // Rows fade in as the card opens, and fade sliding to the trailing side as it folds.
        const double unfolded = std::clamp(m_unfolded.value(), 0.0, 1.0);
        const bool reduce = MotionGate::instance().reduceMotion();
        const double trailing = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
        const ArriveModifier::Look look = m_open
            ? CleanupMotion::look(CleanupMotion::Kind::RowIn, unfolded, reduce, trailing)
            : CleanupMotion::look(CleanupMotion::Kind::RowOut, 1.0 - unfolded, reduce, trailing);
        QPainterPath clip;
        clip.addRoundedRect(card, 22, 22);
        painter.setClipPath(clip);
        const QSizeF size = m_picture.deviceIndependentSize();
        Transition::paint(painter, m_picture, QRectF(QPointF(0, m_foldedHeight), size), look);
    }
}
