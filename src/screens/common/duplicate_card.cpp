#include "screens/common/duplicate_card.h"

#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "screens/common/duplicates_rows.h"
#include "screens/common/file_thumb.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCopyDividerInset = 52;

Curve snappyAlways()
{
    // The mark changes play even under reduce motion.
    return MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// A pill whose text and look the owner hands in as functions.
class LivePill : public Pill {
public:
    LivePill(std::function<QString()> text, std::function<Style()> style, QWidget* parent)
        : Pill(parent), m_text(std::move(text)), m_style(std::move(style))
    {
    }
    [[nodiscard]] QString text() const override { return m_text(); }
    [[nodiscard]] Style style() const override { return m_style(); }
    void refresh()
    {
        // A new size only with new words; a new colour only repaints.
        const QString now = m_text();
        if (now != m_shown) {
            m_shown = now;
            updateGeometry();
        }
        update();
    }

private:
    QString m_shown;
    std::function<QString()> m_text;
    std::function<Style()> m_style;
};

std::optional<QDateTime> modificationTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime when = info.lastModified();
    if (!when.isValid())
        return std::nullopt;
    return when;
}

} // namespace

// ---- MiddleLabel ----

MiddleLabel::MiddleLabel(const QFont& font, const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiddleLabel::setText(const QString& text)
{
    const QString line = Text::oneLine(text);
    if (line == m_text)
        return;
    m_text = line;
    setAccessibleName(m_text);
    // Its width follows the layout and its height the font: no new geometry.
    update();
}

void MiddleLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void MiddleLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize MiddleLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text) + 2, fontMetrics().height()};
}

QSize MiddleLabel::minimumSizeHint() const { return {20, fontMetrics().height()}; }

void MiddleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
    painter.drawText(rect(), m_alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// ---- TextButton ----

TextButton::TextButton(const QString& title, const QString& symbol, double fontPx, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_symbol(symbol), m_fontPx(fontPx)
{
    setFont(systemFont(fontPx, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title.isEmpty() ? symbol : title);
}

void TextButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void TextButton::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    setAttribute(Qt::WA_TransparentForMouseEvents, !present);
    setFocusPolicy(present ? Qt::TabFocus : Qt::NoFocus);
    update();
}

QSize TextButton::sizeHint() const
{
    const int symbol = m_symbol.isEmpty() ? 0 : qRound(m_fontPx) + (m_title.isEmpty() ? 0 : 4);
    return {symbol + fontMetrics().horizontalAdvance(m_title) + 8, fontMetrics().height() + 6};
}

void TextButton::paintEvent(QPaintEvent*)
{
    if (!m_present)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = isDown() ? Brand::blue().darker(130) : Brand::blue();
    double x = 4;
    if (!m_symbol.isEmpty()) {
        const double side = m_fontPx;
        Icons::paint(painter, QRectF(x, (height() - side) / 2, side, side), m_symbol, color);
        x += side + 4;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (hasFocus()) {
        painter.setPen(QPen(Brand::blue(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

// ---- FilterChip ----

FilterChip::FilterChip(const QString& title, const QString& symbol, qsizetype count, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_title(title), m_symbol(symbol), m_count(count), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setCheckable(false);
    setAccessibleName(title);
    setAccessibleDescription(selected ? Text::pick("Selected", "Seleccionado") : QString());
    m_hover.setClamped(true);
    m_hover.setOnStep([this] { update(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FilterChip::sizeHint() const
{
    const QFontMetrics title(systemFont(12.5, QFont::DemiBold));
    const QFontMetrics count(systemFont(11, QFont::Bold));
    int width = 11 + title.horizontalAdvance(m_title) + 5 + count.horizontalAdvance(QString::number(m_count)) + 11;
    if (!m_symbol.isEmpty())
        width += 11 + 5;
    return {width, title.height() + 12};
}

void FilterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::cta(capsule));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Brand::blue(), 0.07 + 0.05 * m_hover.value()));
    }
    painter.drawRoundedRect(capsule, radius, radius);
    const QColor ink = m_selected ? QColor(Qt::white) : Theme::color(Adaptive::Ink);
    double x = 11;
    if (!m_symbol.isEmpty()) {
        Icons::paint(painter, QRectF(x, (height() - 11) / 2.0, 11, 11), m_symbol, ink);
        x += 11 + 5;
    }
    const QFont titleFont = systemFont(12.5, QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(ink);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(m_title);
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    x += titleWidth + 5;
    const QFont countFont = systemFont(11, QFont::Bold);
    painter.setFont(countFont);
    painter.setOpacity(0.7);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_count));
    painter.setOpacity(1);
    if (hasFocus()) {
        painter.setPen(QPen(Brand::blue(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(capsule.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void FilterChip::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

void FilterChip::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover.start(0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

// ---- CopyRow ----

CopyRow::CopyRow(AppModel& model, const DuplicateSet& set, const QString& path, bool inMedia, QWidget* parent)
    : QWidget(parent), m_model(model), m_set(set), m_path(path), m_inMedia(inMedia), m_modified(modificationTime(path))
{
    setObjectName(u"copy-row"_s);
    setAttribute(Qt::WA_Hover);
    m_tint.setClamped(true);
    m_tint.setOnStep([this] { update(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);

    auto* lead = new QWidget(this);
    lead->setFixedWidth(22);
    auto* leadLayout = new QHBoxLayout(lead);
    leadLayout->setContentsMargins(0, 0, 0, 0);
    m_crown = new QLabel(lead);
    static_cast<QLabel*>(m_crown)->setPixmap(
        Icons::pixmap(u"crown.fill"_s, QSize(15, 15), Brand::gold(), devicePixelRatioF()));
    m_crown->setAttribute(Qt::WA_TransparentForMouseEvents);
    leadLayout->addWidget(m_crown, 0, Qt::AlignCenter);
    m_box = new QCheckBox(lead);
    m_box->setAccessibleName(path);
    // Written only from a click: a refresh under a blocker never writes.
    connect(m_box, &QCheckBox::clicked, this, [this](bool on) { m_model.mark(m_path, on, m_inMedia); });
    leadLayout->addWidget(m_box, 0, Qt::AlignCenter);
    layout->addWidget(lead);

    auto* badgeFrame = new QWidget(this);
    badgeFrame->setFixedWidth(78);
    badgeFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* badgeLayout = new QHBoxLayout(badgeFrame);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    m_badge = new LivePill([this] { return badgeText(); },
                           [this] {
                               QFont font = systemFont(10, QFont::Bold);
                               font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
                               if (isKeep())
                                   return Pill::Style{font, Brand::success(), withAlpha(Brand::success(), 0.12), 7, 3, {}};
                               if (m_shownMarked)
                                   return Pill::Style{font, Brand::warning(), withAlpha(Brand::warning(), 0.12), 7, 3, {}};
                               return Pill::Style{font, Theme::color(Adaptive::InkSoft), withAlpha(Brand::blue(), 0.12), 7,
                                                  3, {}};
                           },
                           badgeFrame);
    badgeLayout->addWidget(m_badge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(badgeFrame);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* folderLine = new QHBoxLayout;
    folderLine->setSpacing(5);
    auto* folderIcon = new QLabel(this);
    folderIcon->setPixmap(
        Icons::pixmap(u"folder.fill"_s, QSize(11, 11), withAlpha(Brand::blue(), 0.7), devicePixelRatioF()));
    folderIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    folderLine->addWidget(folderIcon);
    m_folder = new MiddleLabel(systemFont(12.5, QFont::Medium), Theme::color(Adaptive::Ink), this);
    m_folder->setText(PrettyPath::folder(path, QDir::homePath()));
    folderLine->addWidget(m_folder, 1);
    texts->addLayout(folderLine);
    m_subtitle = new MiddleLabel(systemFont(11.5), Theme::color(Adaptive::InkSoft), this);
    m_subtitle->setObjectName(u"copy-subtitle"_s);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);

    m_keep = new TextButton(DuplicatesRows::Texts::keepThis(), {}, 12, this);
    m_keep->setObjectName(u"keep-this"_s);
    m_keep->setToolTip(DuplicatesRows::Texts::keepThisTip());
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        // The model holds the set by value: hand it the one it holds now.
        m_model.keepInstead(m_set, m_path);
    });
    layout->addWidget(m_keep);
    m_show = new TextButton(DuplicatesRows::Texts::show(), u"magnifyingglass"_s, 12, this);
    m_show->setObjectName(u"show-file"_s);
    m_show->setToolTip(DuplicatesRows::Texts::showTip());
    connect(m_show, &QAbstractButton::clicked, this, [this] { FileReveal::show({m_path}); });
    layout->addWidget(m_show);

    refresh(false);
}

bool CopyRow::marked() const { return m_model.isMarked(m_path, m_inMedia); }

QString CopyRow::badgeText() const
{
    return isKeep() ? DuplicatesRows::Texts::keepBadge() : DuplicatesRows::Texts::copyBadge();
}

QString CopyRow::subtitle() const { return m_subtitle->text(); }

void CopyRow::setSet(const DuplicateSet& set)
{
    if (set == m_set)
        return;
    const bool wasKeep = isKeep();
    m_set = set;
    refresh(wasKeep != isKeep());
}

void CopyRow::refreshMark()
{
    // Most rows keep their mark when one changes: they do nothing.
    if (marked() != m_shownMarked)
        refresh(true);
}

void CopyRow::setHovered(bool hovered)
{
    if (hovered == m_hover)
        return;
    m_hover = hovered;
    refresh(false);
}

void CopyRow::refresh(bool animate)
{
    const bool keep = isKeep();
    const bool on = marked();
    m_crown->setVisible(keep);
    m_box->setVisible(!keep);
    {
        const QSignalBlocker blocker(m_box);
        m_box->setChecked(on);
    }
    m_keep->setPresent(!keep && (m_hover || on));
    const bool markChanged = on != m_shownMarked;
    m_shownMarked = on;
    // The reason reads where Downloads is: only the kept row asks.
    const DuplicateSet::KeepReason reason = keep ? m_set.reason() : DuplicateSet::KeepReason::Oldest;
    m_subtitle->setText(DuplicatesRows::Texts::subtitle(keep, reason, on, m_set.bytesEach, m_modified));
    static_cast<LivePill*>(m_badge)->refresh();
    if (markChanged && animate)
        m_tint.start(on ? 1.0 : 0.0, snappyAlways());
    else if (!m_tint.running())
        m_tint.jump(on ? 1.0 : 0.0);
    update();
}

void CopyRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The kept row's divider spans the card; the copies' start past the lead column.
    painter.fillRect(QRectF(isKeep() ? 0 : kCopyDividerInset, 0, width(), 1), Theme::color(Adaptive::Hairline));
    const double tint = m_tint.value();
    if (m_hover && !m_shownMarked)
        painter.fillRect(rect().adjusted(0, 1, 0, 0), withAlpha(Brand::blue(), 0.03));
    if (tint > 0)
        painter.fillRect(rect().adjusted(0, 1, 0, 0), withAlpha(Brand::warning(), 0.05 * tint));
}

void CopyRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void CopyRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void CopyRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CopyRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!isKeep())
        m_model.mark(m_path, !marked(), m_inMedia);
}

// ---- DuplicateCard ----

DuplicateCard::DuplicateCard(AppModel& model, const DuplicateSet& set, bool inMedia,
                             std::function<void(QString)> onPreview, QWidget* parent)
    : Card(0, parent), m_model(model), m_set(set), m_inMedia(inMedia)
{
    setObjectName(u"duplicate-card"_s);
    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    headerLayout->setSpacing(14);

    m_thumb = new FileThumb(set.keep, DuplicatesRows::kindOf(set), 52, header);
    m_thumb->setToolTip(DuplicatesRows::Texts::preview());
    m_thumb->setOnClicked([this, onPreview] {
        if (onPreview)
            onPreview(m_set.keep);
    });
    headerLayout->addWidget(m_thumb);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name = new MiddleLabel(systemFont(14.5, QFont::DemiBold), Theme::color(Adaptive::Ink), header);
    texts->addWidget(m_name);
    m_line = plainLabel(QString(), systemFont(12), Theme::color(Adaptive::InkSoft));
    m_line->setWordWrap(false);
    texts->addWidget(m_line);
    headerLayout->addLayout(texts, 1);
    headerLayout->addSpacing(8);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(4);
    m_frees = new LivePill([this] { return DuplicatesRows::Texts::frees(DuplicatesRows::saving(m_set)); },
                           [] {
                               return Pill::Style{systemFont(12.5, QFont::Bold), Brand::blue(),
                                                  withAlpha(Brand::blue(), 0.1), 9, 4, {}};
                           },
                           header);
    figures->addWidget(m_frees, 0, Qt::AlignRight);
    m_marked = new MiddleLabel(systemFont(11, QFont::DemiBold), Brand::warning(), header);
    m_marked->setObjectName(u"marked-count"_s);
    m_marked->setAlignment(Qt::AlignRight);
    figures->addWidget(m_marked, 0, Qt::AlignRight);
    headerLayout->addLayout(figures);

    m_eye = new TextButton(QString(), u"eye"_s, 15, header);
    m_eye->setObjectName(u"preview-button"_s);
    m_eye->setToolTip(DuplicatesRows::Texts::preview());
    m_eye->setAccessibleName(DuplicatesRows::Texts::preview());
    connect(m_eye, &QAbstractButton::clicked, this, [this, onPreview] {
        if (onPreview)
            onPreview(m_set.keep);
    });
    headerLayout->addWidget(m_eye);
    body()->addWidget(header);

    m_rows = new KeyedColumn<QString>(
        [this](const QString& path, QWidget* parent) -> QWidget* {
            return new CopyRow(m_model, m_set, path, m_inMedia, parent);
        },
        this);
    body()->addWidget(m_rows);
    m_set = DuplicateSet{};
    setSet(set);
}

void DuplicateCard::setSet(const DuplicateSet& set)
{
    if (set == m_set) {
        refreshMarks();
        return;
    }
    m_set = set;
    m_thumb->setPath(set.keep, DuplicatesRows::kindOf(set));
    m_name->setText(QFileInfo(set.keep).fileName());
    m_line->setText(DuplicatesRows::Texts::cardLine(set));
    // Room for the widest count this set can show.
    const qsizetype most = qMax<qsizetype>(1, set.extra().size());
    int room = 0;
    for (qsizetype n = 1; n <= qMin<qsizetype>(most, 9); ++n)
        room = qMax(room, m_marked->fontMetrics().horizontalAdvance(DuplicatesRows::Texts::marked(n)));
    // Every figure of the largest count at its widest.
    room += m_marked->fontMetrics().horizontalAdvance(u'8') * int(QString::number(most).size() - 1);
    m_marked->setFixedWidth(room + 2);
    static_cast<LivePill*>(m_frees)->refresh();
    QStringList order{set.keep};
    order += set.extra();
    m_rows->setKeys(order);
    for (const QString& path : std::as_const(order)) {
        if (auto* row = static_cast<CopyRow*>(m_rows->row(path)))
            row->setSet(set);
    }
    refreshMarks();
}

void DuplicateCard::refreshMarks()
{
    for (const QString& path : m_rows->keys()) {
        if (auto* row = static_cast<CopyRow*>(m_rows->row(path)))
            row->refreshMark();
    }
    m_marked->setText(markedText());
}

QString DuplicateCard::markedText() const
{
    const PathSet& selection = m_inMedia ? m_model.mediaSelected() : m_model.clutterSelected();
    // A marked kept file is not a marked copy.
    return DuplicatesRows::Texts::marked(DuplicatesRows::markedCount(m_set.extra(), selection));
}

CopyRow* DuplicateCard::row(const QString& path) const { return static_cast<CopyRow*>(m_rows->row(path)); }
