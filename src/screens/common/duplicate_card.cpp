/*
 * Builds the card for one set of identical files and the small painted widgets it uses. A
 * DuplicateCard keeps the set and, through a KeyedColumn, one CopyRow per path, the kept file
 * first and its copies after; setSet hands a new set to every row, and refreshMarks asks each row
 * to compare its shown mark with the model's. Marks live in the model: a row reads isMarked when
 * it refreshes, and its box, its click and its Keep button call mark or keepInstead. Text is
 * mostly painted into spacer slots the layouts size, and pills come from a pixmap cache.
 */
#include "screens/common/duplicate_card.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/keyed_column.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "screens/common/duplicates_rows.h"
#include "screens/common/file_thumb.h"
#include "screens/common/reveal_words.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Where a copy's top hairline starts, clear of the lead column.
constexpr int kCopyDividerInset = 52;

Curve snappyAlways()
{
    // The mark changes play even under reduce motion.
    return MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Kept);
}

// Takes the colour by value, so the caller's colour is untouched; alpha runs from 0 to 1.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// A pill drawn once per words, look and screen density, then copied: a
// screen of cards repaints without rasterising a capsule per row.
void paintPill(QPainter& painter, const QRectF& rect, const QString& text, const Pill::Style& style)
{
    const qreal dpr = Shadow::deviceRatio(painter);
    // Every input to the picture is in the key: a different text, font, colour, size or ratio gets
    // its own entry, and the same pill on two rows shares one.
    const QString key = u"pill|%1|%2|%3|%4|%5x%6|%7"_s.arg(text, style.font.key(), style.text.name(QColor::HexArgb),
                                                          style.fill.name(QColor::HexArgb))
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(dpr);
    QPixmap pill;
    if (!QPixmapCache::find(key, &pill)) {
        // Drawn in device pixels and tagged with the ratio: a 78×18 pill at ratio 2 is a 156×36
        // image, drawn back at 78×18.
        QImage image((rect.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter on(&image);
        Pill::paint(on, QRectF(QPointF(0, 0), rect.size()), text, style);
        on.end();
        pill = QPixmap::fromImage(std::move(image));
        // QPixmapCache may evict the entry later; the next paint then draws it again.
        QPixmapCache::insert(key, pill);
    }
    painter.drawPixmap(rect.topLeft(), pill);
}

// One line in `rect`, elided in the middle, vertically centred.
void paintLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
               Qt::Alignment alignment = Qt::AlignLeft)
{
    painter.setFont(font);
    painter.setPen(color);
    // The width is truncated to whole pixels; a long path keeps its start and end with an ellipsis
    // between.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideMiddle, int(rect.width()));
    painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

QFont badgeFont()
{
    QFont font = systemFont(10, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

QFont folderFont() { return systemFont(12.5, QFont::Medium); }
QFont subtitleFont() { return systemFont(11.5); }
QFont nameFont() { return systemFont(14.5, QFont::DemiBold); }
QFont cardLineFont() { return systemFont(12); }
QFont markedFont() { return systemFont(11, QFont::DemiBold); }

Pill::Style freesStyle()
{
    return Pill::Style{systemFont(12.5, QFont::Bold), Theme::accent(Accent::Blue), withAlpha(Brand::blue(), 0.1), 9,
                       4, {}};
}

// Read once, when a row is built: a file that no longer exists or an invalid date gives no time.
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

MiddleLabel::MiddleLabel(const QFont& font, Tone tone, QWidget* parent) : QWidget(parent), m_tone(tone)
{
    setFont(font);
    // Ignored horizontally: the layout may give it less than its text, which paint then elides;
    // its height stays the font's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Clicks fall through to the widget beneath, which handles them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiddleLabel::setText(const QString& text)
{
    const QString line = Text::oneLine(text);
    // Compared after flattening to one line, so a text that differs only in line breaks repaints
    // nothing.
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

void MiddleLabel::setColor(Tone tone)
{
    m_tone = tone;
    update();
}

QSize MiddleLabel::sizeHint() const
{
    // Two pixels of room past the text's advance.
    return {fontMetrics().horizontalAdvance(m_text) + 2, fontMetrics().height()};
}

// It can shrink to 20 pixels wide, the text then mostly ellipsis.
QSize MiddleLabel::minimumSizeHint() const { return {20, fontMetrics().height()}; }

void MiddleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_tone.resolve());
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
    // Reached by Tab but not focused by a click.
    setFocusPolicy(Qt::TabFocus);
    // An icon-only button is named after its symbol until a caller names it.
    setAccessibleName(title.isEmpty() ? symbol : title);
}

void TextButton::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    // A new title changes the size hint, so the layout is asked again.
    updateGeometry();
    update();
}

void TextButton::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    // Only the pointer loses it: Tab still reaches it, and it shows while it
    // has the keyboard, so a row's action never waits for a hover.
    setAttribute(Qt::WA_TransparentForMouseEvents, !present);
    update();
}

void TextButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void TextButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

QSize TextButton::sizeHint() const
{
    // The symbol takes a square of the font size, plus 4 before a title: a 12-pixel Show button is
    // 12 + 4 + its title + 8 wide, the 15-pixel eye alone 15 + 8.
    const int symbol = m_symbol.isEmpty() ? 0 : qRound(m_fontPx) + (m_title.isEmpty() ? 0 : 4);
    return {symbol + fontMetrics().horizontalAdvance(m_title) + 8, fontMetrics().height() + 6};
}

void TextButton::paintEvent(QPaintEvent*)
{
    // Neither present nor focused, it paints nothing but keeps its place in the layout.
    if (!m_present && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressed, the blue is darkened by a factor of 1.3.
    const QColor color = isDown() ? Theme::accent(Accent::Blue).darker(130) : Theme::accent(Accent::Blue);
    double x = 4;
    if (!m_symbol.isEmpty()) {
        const double side = m_fontPx;
        // A cached picture of the symbol: drawing its outline costs more
        // than the rest of the button.
        const QSize logical(qCeil(side), qCeil(side));
        painter.drawPixmap(QPointF(x, (height() - logical.height()) / 2.0),
                           Icons::pixmap(m_symbol, logical, color, Shadow::deviceRatio(painter)));
        x += side + 4;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    // The focus ring is what shows a keyboard user a button that is otherwise absent.
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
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
    // A screen reader hears the selected chip as such; the others get no description.
    setAccessibleDescription(selected ? Text::pick("Selected", "Seleccionado") : QString());
    m_hover.setClamped(true);
    // Each hover step repaints the chip.
    m_hover.setOnStep([this] { update(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FilterChip::sizeHint() const
{
    const QFontMetrics title(systemFont(12.5, QFont::DemiBold));
    const QFontMetrics count(systemFont(11, QFont::Bold));
    // 11 padding, title, 5 gap, count, 11 padding; a symbol adds its 11 plus a 5 gap. A chip whose
    // title is 40 pixels and count 7, with no symbol, is 74 wide.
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
        // The unselected fill goes from 7% to 12% blue as the hover value runs from 0 to 1.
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
    // The count is drawn at 70% opacity, which is then restored for the ring.
    painter.setOpacity(0.7);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_count));
    painter.setOpacity(1);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(capsule.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void FilterChip::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // Hover eases to 1 on enter and back to 0 on leave, through the motion gate's fade rule.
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
    // WA_Hover gives the enter and leave events that drive the hover wash.
    setAttribute(Qt::WA_Hover);
    m_tint.setClamped(true);
    // Each tint step repaints the row.
    m_tint.setOnStep([this] { update(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);

    // The folder as shown from the home folder; reused for the painted line and every accessible
    // name.
    m_folderText = Text::shownName(PrettyPath::folder(path, QDir::homePath()));

    // The crown is painted in the lead column where the box of a copy sits.
    m_lead = new QWidget(this);
    m_lead->setFixedWidth(22);
    auto* leadLayout = new QHBoxLayout(m_lead);
    leadLayout->setContentsMargins(0, 0, 0, 0);
    m_box = new QCheckBox(m_lead);
    AccessibleButtons::nameAfterFile(m_box, path, Text::shownName(QFileInfo(path).fileName()));
    // The box is named after the file and then its folder, so copies with one name are told apart
    // by a screen reader.
    m_box->setAccessibleName(DuplicatesRows::Texts::fileIn(m_box->accessibleName(), Text::oneLine(m_folderText)));
    // Written only from a click: a refresh under a blocker never writes.
    connect(m_box, &QCheckBox::clicked, this, [this](bool on) { m_model.mark(m_path, on, m_inMedia); });
    leadLayout->addWidget(m_box, 0, Qt::AlignCenter);
    layout->addWidget(m_lead);

    // The badge slot's height comes from the keep badge measured in the style it is painted with.
    const QSizeF badge = Pill::sizeFor(DuplicatesRows::Texts::keepBadge(), Pill::Style{badgeFont(), {}, {}, 7, 3, {}});
    // The row's spacing is not kept beside a spacer: the slot holds it.
    m_badgeSlot = new QSpacerItem(78 + 12, qCeil(badge.height()), QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addItem(m_badgeSlot);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // At least 11 high, the folder icon's size, even with a smaller font.
    m_folderSlot = new QSpacerItem(0, qMax(11, QFontMetrics(folderFont()).height()), QSizePolicy::Ignored,
                                   QSizePolicy::Fixed);
    texts->addItem(m_folderSlot);
    m_subtitleSlot =
        new QSpacerItem(0, QFontMetrics(subtitleFont()).height(), QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addItem(m_subtitleSlot);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);

    // Every copy has these two: a screen reader hears which file each acts on.
    const QString fileName = Text::shownName(QFileInfo(path).fileName());
    m_keep = new TextButton(DuplicatesRows::Texts::keepThis(), {}, 12, this);
    m_keep->setObjectName(u"keep-this"_s);
    m_keep->setToolTip(DuplicatesRows::Texts::keepThisTip());
    m_keep->setAccessibleName(DuplicatesRows::Texts::keepThisFile(fileName, Text::oneLine(m_folderText)));
    // The kept row has none: hidden, out of Tab and of the accessibility
    // tree, its room kept so the rows line up.
    QSizePolicy keepPolicy = m_keep->sizePolicy();
    keepPolicy.setRetainSizeWhenHidden(true);
    m_keep->setSizePolicy(keepPolicy);
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        // The model holds the set by value: hand it the one it holds now.
        m_model.keepInstead(m_set, m_path);
    });
    layout->addWidget(m_keep);
    m_show = new TextButton(DuplicatesRows::Texts::show(), u"magnifyingglass"_s, 12, this);
    m_show->setObjectName(u"show-file"_s);
    m_show->setToolTip(DuplicatesRows::Texts::showTip());
    m_show->setAccessibleName(DuplicatesRows::Texts::showFile(fileName, Text::oneLine(m_folderText)));
    // Reveals this row's own path, not the set's kept file.
    connect(m_show, &QAbstractButton::clicked, this, [this] { FileReveal::show({m_path}); });
    layout->addWidget(m_show);

    // Sets box, buttons, subtitle and tint from the model without animating.
    refresh(false);
}

// Asked of the model each time, in the media or the clutter selection by the row's flag.
bool CopyRow::marked() const { return m_model.isMarked(m_path, m_inMedia); }

QString CopyRow::badgeText() const
{
    return isKeep() ? DuplicatesRows::Texts::keepBadge() : DuplicatesRows::Texts::copyBadge();
}

void CopyRow::setSet(const DuplicateSet& set)
{
    if (set == m_set)
        return;
    // Whether this row is the kept one is read before and after the swap; the tint animates only
    // when that role changed.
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
    // Repeats are ignored, so enter and leave refresh only on a real change.
    if (hovered == m_hover)
        return;
    m_hover = hovered;
    refresh(false);
}

void CopyRow::refresh(bool animate)
{
    const bool keep = isKeep();
    const bool on = marked();
    m_box->setVisible(!keep);
    {
        // The box mirrors the model here, so the blocker keeps setChecked from emitting while it
        // does.
        const QSignalBlocker blocker(m_box);
        m_box->setChecked(on);
    }
    m_keep->setVisible(!keep);
    // The Keep button shows on hover or once the copy is marked, never on the kept row.
    m_keep->setPresent(!keep && (m_hover || on));
    // Compared before m_shownMarked moves on, so this is the change since the last refresh.
    const bool markChanged = on != m_shownMarked;
    m_shownMarked = on;
    // The reason reads where Downloads is: only the kept row asks.
    const DuplicateSet::KeepReason reason = keep ? m_set.reason() : DuplicateSet::KeepReason::Oldest;
    m_subtitle = Text::oneLine(DuplicatesRows::Texts::subtitle(keep, reason, on, m_set.bytesEach, m_modified));
    setAccessibleName(Text::oneLine(m_folderText));
    setAccessibleDescription(badgeText() + u" · "_s + m_subtitle);
    // "Keep this one" goes from a row that comes to stay, and the keyboard
    // lands on its Show: heard with the row's state, it says what changed.
    m_show->setAccessibleDescription(accessibleDescription());
    // A changed mark fades when asked to; otherwise the tint jumps to its end, unless a fade is
    // still running, which is left to finish.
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
    // The blue hover wash shows only on unmarked rows; a marked row gets the warning tint instead,
    // up to 5%.
    if (m_hover && !m_shownMarked)
        painter.fillRect(rect().adjusted(0, 1, 0, 0), withAlpha(Brand::blue(), 0.03));
    if (tint > 0)
        painter.fillRect(rect().adjusted(0, 1, 0, 0), withAlpha(Brand::warning(), 0.05 * tint));

    const qreal dpr = Shadow::deviceRatio(painter);
    const QRect lead = m_lead->geometry();
    if (isKeep()) {
        // The crown is 15×15, centred on the lead column, where the hidden box leaves room on the
        // kept row.
        const QRect crown(lead.center().x() - 7, lead.center().y() - 7, 15, 15);
        painter.drawPixmap(crown, Icons::pixmap(u"crown.fill"_s, QSize(15, 15), Brand::gold(), dpr));
    }

    const QRect badgeCell = m_badgeSlot->geometry();
    // Badge colours: green for the kept file, warning for a marked copy, soft blue for the rest.
    Pill::Style badge{badgeFont(), Theme::color(Adaptive::InkSoft), withAlpha(Brand::blue(), 0.12), 7, 3, {}};
    if (isKeep()) {
        badge.text = Theme::accent(Accent::Success);
        badge.fill = withAlpha(Brand::success(), 0.12);
    } else if (m_shownMarked) {
        badge.text = Theme::accent(Accent::Warning);
        badge.fill = withAlpha(Brand::warning(), 0.12);
    }
    const QString badgeWords = badgeText();
    const QSizeF badgeSize = Pill::sizeFor(badgeWords, badge);
    // Left in its slot, centred vertically, its width capped at 78 to match the slot.
    paintPill(painter,
              QRectF(QPointF(badgeCell.left(), badgeCell.center().y() + 0.5 - badgeSize.height() / 2),
                     QSizeF(qMin<double>(badgeSize.width(), 78), badgeSize.height()))
                  .toAlignedRect(),
              badgeWords, badge);

    const QRect folder = m_folderSlot->geometry();
    painter.drawPixmap(QRect(folder.left(), folder.center().y() - 5, 11, 11),
                       Icons::pixmap(u"folder.fill"_s, QSize(11, 11), Theme::quietBlue(), dpr));
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintLine(painter, QRectF(folder.adjusted(16, 0, 0, 0)), m_folderText, folderFont(), Theme::color(Adaptive::Ink));
    paintLine(painter, QRectF(m_subtitleSlot->geometry()), m_subtitle, subtitleFont(),
              Theme::color(Adaptive::InkSoft));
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
    // The press is taken so the release comes to this row.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CopyRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row, or of another button, is no click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The kept row has no mark to toggle; a copy flips its mark in the model, and the row shows it
    // when refreshMark or setSet runs.
    if (!isKeep())
        m_model.mark(m_path, !marked(), m_inMedia);
}

// ---- DuplicateCard ----

// The card's top: the thumbnail and the eye are widgets, the name, the
// card's line, the "Frees" pill and the marked count are painted into the
// slots the layout gives them.
class DuplicateCard::Header : public QWidget {
public:
    explicit Header(QWidget* parent) : QWidget(parent) {}

    QString name;
    QString line;
    QString frees;
    QString marked;
    QSpacerItem* nameSlot = nullptr;
    QSpacerItem* lineSlot = nullptr;
    QSpacerItem* freesSlot = nullptr;
    QSpacerItem* markedSlot = nullptr;

protected:
    // Paints into the geometries the layout gave the slots: the name elided in the middle, the
    // card line without elision, the pill right-aligned in its slot, the marked count
    // right-aligned in its own.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintLine(painter, QRectF(nameSlot->geometry()), name, nameFont(), Theme::color(Adaptive::Ink));
        painter.setFont(cardLineFont());
        painter.setPen(Theme::color(Adaptive::InkSoft));
        painter.drawText(lineSlot->geometry(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        const QRect freesCell = freesSlot->geometry();
        const Pill::Style style = freesStyle();
        const QSizeF pill = Pill::sizeFor(frees, style);
        paintPill(painter,
                  QRectF(QPointF(freesCell.right() + 1 - std::ceil(pill.width()), freesCell.top()), pill.toSize())
                      .toAlignedRect(),
                  frees, style);
        paintLine(painter, QRectF(markedSlot->geometry()), marked, markedFont(), Theme::accent(Accent::Warning), Qt::AlignRight);
    }
};

DuplicateCard::DuplicateCard(AppModel& model, const DuplicateSet& set, bool inMedia,
                             std::function<void(QString)> onPreview, QWidget* parent)
    : Card(0, parent), m_model(model), m_set(set), m_inMedia(inMedia)
{
    setObjectName(u"duplicate-card"_s);
    m_header = new Header(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    headerLayout->setSpacing(14);

    // The thumbnail shows the kept file, 52 pixels square.
    m_thumb = new FileThumb(set.keep, DuplicatesRows::kindOf(set), 52, m_header);
    m_thumb->setToolTip(DuplicatesRows::Texts::preview());
    // Reads m_set at click time, so the preview follows a later setSet.
    m_thumb->setOnClicked([this, onPreview] {
        if (onPreview)
            onPreview(m_set.keep);
    });
    headerLayout->addWidget(m_thumb);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_header->nameSlot =
        new QSpacerItem(0, QFontMetrics(nameFont()).height(), QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addItem(m_header->nameSlot);
    // The line takes the height left, its words centred in it.
    m_header->lineSlot =
        new QSpacerItem(0, QFontMetrics(cardLineFont()).height(), QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addItem(m_header->lineSlot);
    headerLayout->addLayout(texts, 1);
    headerLayout->addSpacing(8);

    auto* figures = new QVBoxLayout;
    figures->setSpacing(4);
    // Zero-sized until setSet sizes it to the pill.
    m_header->freesSlot = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    figures->addItem(m_header->freesSlot);
    // The pill at the top, the count at the bottom, as the name and the line.
    figures->addStretch(1);
    m_header->markedSlot = new QSpacerItem(0, QFontMetrics(markedFont()).height(), QSizePolicy::Fixed,
                                           QSizePolicy::Fixed);
    figures->addItem(m_header->markedSlot);
    headerLayout->addLayout(figures);

    m_eye = new TextButton(QString(), u"eye"_s, 15, m_header);
    m_eye->setObjectName(u"preview-button"_s);
    m_eye->setToolTip(DuplicatesRows::Texts::preview());
    m_eye->setAccessibleName(DuplicatesRows::Texts::preview()); // the set's file joins it in setSet
    connect(m_eye, &QAbstractButton::clicked, this, [this, onPreview] {
        if (onPreview)
            onPreview(m_set.keep);
    });
    // On the pill's line, not in the middle of the header.
    headerLayout->addWidget(m_eye, 0, Qt::AlignTop);
    body()->addWidget(m_header);

    // Each new row is built with the card's set as it stands when the column asks for the row.
    m_rows = new KeyedColumn<QString>(
        [this](const QString& path, QWidget* parent) -> QWidget* {
            return new CopyRow(m_model, m_set, path, m_inMedia, parent);
        },
        this);
    body()->addWidget(m_rows);
    // Cleared so the setSet below never finds it equal and takes its early return; the header and
    // rows are filled there.
    m_set = DuplicateSet{};
    setSet(set);
}

void DuplicateCard::setSet(const DuplicateSet& set)
{
    // Same set: only the marks may have moved.
    if (set == m_set) {
        refreshMarks();
        return;
    }
    m_set = set;
    m_thumb->setPath(set.keep, DuplicatesRows::kindOf(set));
    m_header->name = Text::shownName(QFileInfo(set.keep).fileName());
    m_header->line = Text::oneLine(DuplicatesRows::Texts::cardLine(set));
    m_header->setAccessibleName(m_header->name);
    // Every card has one: a screen reader hears which set it previews.
    m_eye->setAccessibleName(previewItemText(m_header->name));
    // Room for the widest count this set can show: a mark never lays the
    // card out again.
    const QFontMetrics markedMetrics(markedFont());
    // The count can reach the number of copies, at least 1.
    const qsizetype most = qMax<qsizetype>(1, set.extra().size());
    int room = 0;
    // Widest text over the counts 1 to 9, then one '8' width per extra digit of the largest: with
    // 12 copies, the widest of 1 to 9 plus one '8'.
    for (qsizetype n = 1; n <= qMin<qsizetype>(most, 9); ++n)
        room = qMax(room, markedMetrics.horizontalAdvance(DuplicatesRows::Texts::marked(n)));
    // Every figure of the largest count at its widest.
    room += markedMetrics.horizontalAdvance(u'8') * int(QString::number(most).size() - 1);
    m_header->frees = DuplicatesRows::Texts::frees(DuplicatesRows::saving(m_set));
    const QSize pill = Pill::sizeFor(m_header->frees, freesStyle()).toSize();
    // A spacer's new size is not laid out by itself; invalidating the layout applies it.
    m_header->freesSlot->changeSize(pill.width(), pill.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_header->markedSlot->changeSize(room + 2, markedMetrics.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_header->layout()->invalidate();
    m_header->update();
    // Kept file first, then the copies, the order the rows stand in.
    QStringList order{set.keep};
    order += set.extra();
    m_rows->setKeys(order);
    // Rows already there get the new set; rows just made got it from the factory, since m_set was
    // assigned first.
    for (const QString& path : std::as_const(order)) {
        if (auto* row = static_cast<CopyRow*>(m_rows->row(path)))
            row->setSet(set);
    }
    // Brings the marks and the count up to date for the new set.
    refreshMarks();
}

void DuplicateCard::refreshMarks()
{
    // Each row repaints only if its mark changed.
    for (const QString& path : m_rows->keys()) {
        if (auto* row = static_cast<CopyRow*>(m_rows->row(path)))
            row->refreshMark();
    }
    const QString marked = markedText();
    if (marked != m_header->marked) {
        m_header->marked = marked;
        // Only the count's slot repaints.
        m_header->update(m_header->markedSlot->geometry());
    }
}

QString DuplicateCard::markedText() const
{
    // The card reads the selection its rows mark into: media or clutter.
    const PathSet& selection = m_inMedia ? m_model.mediaSelected() : m_model.clutterSelected();
    // A marked kept file is not a marked copy.
    return DuplicatesRows::Texts::marked(DuplicatesRows::markedCount(m_set.extra(), selection));
}

// Null for a path that has no row in the card.
CopyRow* DuplicateCard::row(const QString& path) const { return static_cast<CopyRow*>(m_rows->row(path)); }
