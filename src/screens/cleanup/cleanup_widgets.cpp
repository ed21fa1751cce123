#include "screens/cleanup/cleanup_widgets.h"

#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/keyed_column.h"
#include "design/mascot/robot_view.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "screens/cleanup/cleanup_rows.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kDividerInset = 54;

// A plain symbol button; `angle` turns the symbol about its centre.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(QString symbol, QColor color, int size, QWidget* parent)
        : QAbstractButton(parent), m_symbol(std::move(symbol)), m_color(std::move(color)), m_size(size)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setAngle(double angle)
    {
        m_angle = angle;
        update();
    }
    [[nodiscard]] QSize sizeHint() const override { return {m_size + 6, m_size + 6}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(m_angle);
        Icons::paint(painter, QRectF(-m_size / 2.0, -m_size / 2.0, m_size, m_size), m_symbol,
                     isDown() ? m_color.darker(130) : m_color);
        painter.resetTransform();
        if (hasFocus()) {
            painter.setPen(QPen(Brand::blue(), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
    }

private:
    QString m_symbol;
    QColor m_color;
    int m_size;
    double m_angle = 0;
};

// A pill whose text the row sets (the regrows tag of the explanation).
class TagPill : public Pill {
public:
    TagPill(QString text, QWidget* parent) : Pill(parent), m_text(std::move(text)) {}
    [[nodiscard]] QString text() const override { return m_text; }
    [[nodiscard]] Style style() const override
    {
        QColor fill = Brand::blue();
        fill.setAlphaF(0.12F);
        return {systemFont(11, QFont::DemiBold), Brand::blue(), fill, 8, 3, {}};
    }

private:
    QString m_text;
};

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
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

QString markHtml(const QString& symbol, const QString& text, const QColor& color)
{
    Q_UNUSED(symbol)
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

} // namespace

// ---- FindingRow ----

FindingRow::FindingRow(AppModel& model, const Finding& finding, QWidget* parent)
    : QWidget(parent), m_model(model), m_finding(finding)
{
    setObjectName(QStringLiteral("finding-row"));
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 9, 16, 9);
    layout->setSpacing(12);

    m_box = new QCheckBox(this);
    m_box->setAccessibleName(finding.path);
    // Written only from a click: a refresh under a blocker never writes.
    connect(m_box, &QCheckBox::clicked, this, [this](bool on) { m_model.setTicked({m_finding.path}, on); });
    layout->addWidget(m_box);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new FitLabel(QString(), this);
    m_name->setFont(systemFont(13.5, QFont::Medium));
    m_name->setColor(Theme::color(Adaptive::Ink));
    m_place = new FitLabel(QString(), this);
    m_place->setFont(systemFont(11.5));
    m_place->setColor(Theme::color(Adaptive::InkSoft));
    texts->addWidget(m_name);
    texts->addWidget(m_place);
    layout->addLayout(texts, 1);

    m_mark = new QLabel(this);
    m_mark->setTextFormat(Qt::RichText);
    layout->addWidget(m_mark);

    m_chipSlot = new QWidget(this);
    auto* chipLayout = new QHBoxLayout(m_chipSlot);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chipSlot);

    m_reveal = new SymbolButton(QStringLiteral("magnifyingglass"), Brand::blue(), 15, this);
    m_reveal->setToolTip(CleanupRows::Texts::reveal());
    m_reveal->setAccessibleName(CleanupRows::Texts::reveal());
    m_reveal->hide();
    // The item vanished meanwhile: the file manager is still asked, nothing is reported.
    connect(m_reveal, &QAbstractButton::clicked, this, [this] { FileReveal::show({m_finding.path}); });
    layout->addWidget(m_reveal);

    m_info = new SymbolButton(QStringLiteral("questionmark.circle"), Brand::blue(), 16, this);
    m_info->setToolTip(CleanupRows::Texts::whatIsThis());
    m_info->setAccessibleName(CleanupRows::Texts::whatIsThis());
    connect(m_info, &QAbstractButton::clicked, this, [this] { PlaceExplanation::toggle(m_info, m_finding); });
    layout->addWidget(m_info);

    m_size = textLabel(QString(), systemFont(13, QFont::DemiBold), Theme::color(Adaptive::Ink));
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
    }
    const bool chipChanged = !m_chip || finding.place.safety != m_finding.place.safety;
    m_finding = finding;
    m_place->setText(oneLine(finding.place.title));
    switch (CleanupRows::mark(finding)) {
    case CleanupRows::Mark::OpenNow:
        m_mark->setFont(systemFont(11, QFont::DemiBold));
        m_mark->setText(markHtml({}, QStringLiteral("⚠ ") + CleanupRows::Texts::openNow(), Brand::warning()));
        m_mark->setToolTip(QStringLiteral("<qt>%1</qt>").arg(CleanupRows::Texts::openNowHelp().toHtmlEscaped()));
        m_mark->show();
        break;
    case CleanupRows::Mark::GrowsBack:
        m_mark->setFont(systemFont(11));
        m_mark->setText(
            markHtml({}, QStringLiteral("↻ ") + CleanupRows::Texts::growsBack(), Theme::color(Adaptive::InkSoft)));
        m_mark->setToolTip({});
        m_mark->show();
        break;
    case CleanupRows::Mark::None:
        m_mark->hide();
        break;
    }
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
    m_reveal->setVisible(hover);
    update();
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

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    const QString symbol = CleanupRows::symbol(group);
    auto* icon = new SymbolButton(symbol, Brand::blue(), 18, this);
    icon->setFixedWidth(26);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(icon);
    m_title = textLabel(group.title(), systemFont(15, QFont::DemiBold), Theme::color(Adaptive::Ink));
    header->addWidget(m_title);
    m_count = textLabel(QString(), systemFont(12, QFont::DemiBold), Theme::color(Adaptive::InkSoft));
    header->addWidget(m_count);
    header->addStretch(1);
    m_total = textLabel(QString(), Font::geist(16, QFont::DemiBold), Theme::color(Adaptive::Ink));
    header->addWidget(m_total);
    m_selectAll = new QCheckBox(this);
    m_selectAll->setAccessibleName(group.title());
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool on) {
        const QStringList paths = CleanupRows::selectablePaths(m_items);
        if (!paths.isEmpty())
            m_model.setTicked(paths, on);
        else
            refreshTicks(m_model.selected()); // nothing to change: stays unticked
    });
    header->addWidget(m_selectAll);
    auto* fold = new SymbolButton(QStringLiteral("chevron.down"), Theme::color(Adaptive::InkSoft), 14, this);
    m_fold = fold;
    m_fold->setAccessibleName(group.title());
    connect(m_fold, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    header->addWidget(m_fold);
    column->addLayout(header);

    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, Theme::color(Adaptive::Hairline));
    m_divider->setPalette(palette);
    column->addWidget(m_divider);

    m_rows = new KeyedColumn<QString>(
        [this](const QString& path, QWidget* parent) -> QWidget* {
            for (const Finding& item : std::as_const(m_items)) {
                if (item.path == path)
                    return new FindingRow(m_model, item, parent);
            }
            return new QWidget(parent);
        },
        this);
    column->addWidget(m_rows);

    m_more = textLabel(QString(), systemFont(12), Theme::color(Adaptive::InkSoft));
    m_more->setContentsMargins(12, 12, 12, 12);
    column->addWidget(m_more);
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
    m_rows->setKeys(keys);
    for (qsizetype i = 0; i < shown; ++i) {
        if (auto* row = static_cast<FindingRow*>(m_rows->row(keys.at(i))))
            row->setFinding(items.at(i), i == shown - 1);
    }
    m_more->setText(CleanupRows::moreText(items.size()));
    m_more->setVisible(m_open && !m_more->text().isEmpty());
    refreshTicks(m_model.selected());
    for (qsizetype i = 0; i < shown; ++i) {
        if (auto* row = static_cast<FindingRow*>(m_rows->row(keys.at(i))))
            row->recheckHover();
    }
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

FindingRow* GroupCard::row(const QString& path) const { return static_cast<FindingRow*>(m_rows->row(path)); }

int GroupCard::rowCount() const { return int(m_rows->keys().size()); }

void GroupCard::setOpen(bool open)
{
    m_open = open;
    static_cast<SymbolButton*>(m_fold)->setAngle(open ? 0 : -90);
    m_divider->setVisible(open);
    m_rows->setVisible(open);
    m_more->setVisible(open && !m_more->text().isEmpty());
}

void GroupCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::color(Adaptive::Card);
    fill.setAlphaF(0.85F);
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
}

// ---- PlaceExplanation ----

namespace {
QPointer<PlaceExplanation> g_open;
constexpr int kArrow = 8;
} // namespace

PlaceExplanation* PlaceExplanation::current() { return g_open.data(); }

void PlaceExplanation::toggle(QWidget* anchor, const Finding& finding)
{
    if (g_open) {
        const bool same = g_open->m_anchor == anchor;
        g_open->close();
        if (same)
            return;
    }
    QWidget* window = anchor->window();
    g_open = new PlaceExplanation(anchor, finding, window);
    g_open->show();
    g_open->raise();
}

PlaceExplanation::PlaceExplanation(QWidget* anchor, const Finding& finding, QWidget* window)
    : QWidget(window), m_anchor(anchor)
{
    setObjectName(QStringLiteral("place-explanation"));
    setFixedWidth(kWidth + kArrow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* robot = new RobotView(Pose::Idea, 54, 2, this);
    top->addWidget(robot, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel* title = textLabel(finding.place.title, Font::geist(17, QFont::DemiBold), Theme::color(Adaptive::Ink));
    title->setWordWrap(true);
    titles->addWidget(title);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(new SafetyChip(finding.place.safety, this));
    if (finding.place.regrows)
        chips->addWidget(new TagPill(CleanupRows::Texts::growsBack(), this));
    chips->addStretch(1);
    titles->addLayout(chips);
    titles->addStretch(1);
    top->addLayout(titles, 1);
    top->setAlignment(titles, Qt::AlignVCenter);
    column->addLayout(top);

    const QColor secondary = Theme::color(Adaptive::InkSoft);
    const auto section = [&](const QString& heading, const QString& text) {
        column->addWidget(textLabel(heading, systemFont(11, QFont::Bold), secondary));
        QLabel* body = textLabel(text, systemFont(13), Theme::color(Adaptive::Ink));
        body->setWordWrap(true);
        column->addWidget(body);
    };
    section(CleanupRows::Texts::whatItIs(), finding.place.what);
    section(CleanupRows::Texts::ifItGoes(), finding.place.ifDeleted);

    m_path = new QPlainTextEdit(this);
    m_path->setPlainText(finding.path);
    m_path->setReadOnly(true);
    m_path->setFrameShape(QFrame::NoFrame);
    m_path->setWordWrapMode(QTextOption::WrapAnywhere);
    m_path->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_path->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_path->setFont(systemFont(11));
    m_path->document()->setDocumentMargin(0);
    m_path->viewport()->setAutoFillBackground(false);
    m_path->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(secondary.name()));
    m_path->setFixedHeight(QFontMetrics(m_path->font()).lineSpacing() * 2 + 2);
    column->addWidget(m_path);

    if (layoutDirection() == Qt::LeftToRight)
        column->setContentsMargins(18 + kArrow, 18, 18, 18);
    qApp->installEventFilter(this);
    place();
}

void PlaceExplanation::place()
{
    QWidget* window = parentWidget();
    if (!m_anchor || !window)
        return;
    adjustSize();
    const QRect anchor(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    int x = anchor.right() + 2;
    m_flipped = x + width() > window->width() - 8;
    if (m_flipped)
        x = anchor.left() - 2 - width();
    x = std::max(8, x);
    int y = anchor.center().y() - 40;
    y = std::clamp(y, 8, std::max(8, window->height() - height() - 8));
    m_arrowY = anchor.center().y() - y;
    QLayout* column = layout();
    if (m_flipped)
        column->setContentsMargins(18, 18, 18 + kArrow, 18);
    else
        column->setContentsMargins(18 + kArrow, 18, 18, 18);
    move(x, y);
}

void PlaceExplanation::close()
{
    if (g_open == this)
        g_open = nullptr;
    qApp->removeEventFilter(this);
    hide();
    deleteLater();
}

bool PlaceExplanation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (target == this || isAncestorOf(target))
            return false;
        const bool onAnchor = target == m_anchor.data();
        close();
        // The same "?" closes it: its click must not open it again.
        return onAnchor;
    }
    return false;
}

void PlaceExplanation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(m_flipped ? 0.5 : kArrow + 0.5, 0.5, m_flipped ? -kArrow - 0.5 : -0.5,
                                                -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 16, 16);
    const double ay = std::clamp<double>(m_arrowY, 24, height() - 24);
    QPainterPath arrow;
    if (m_flipped) {
        arrow.moveTo(body.right() - 1, ay - kArrow);
        arrow.lineTo(body.right() + kArrow, ay);
        arrow.lineTo(body.right() - 1, ay + kArrow);
    } else {
        arrow.moveTo(body.left() + 1, ay - kArrow);
        arrow.lineTo(body.left() - kArrow, ay);
        arrow.lineTo(body.left() + 1, ay + kArrow);
    }
    arrow.closeSubpath();
    path = path.united(arrow);
    QColor shadow(0, 0, 0, Theme::isDark() ? 90 : 40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawPath(path.translated(0, 3));
    painter.setBrush(Theme::color(Adaptive::Card));
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.drawPath(path);
}
