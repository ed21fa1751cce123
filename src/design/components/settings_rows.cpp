/*
 * Builds the settings screens' rows from Qt layouts and painted widgets. A group stacks a section
 * title over a card whose body takes rows and dividers in the order addRow is called. Each row
 * lines up a painted badge, a title over an optional hint, and an optional trailing control.
 * Colours are looked up at paint time rather than stored: a row keeps a RowTint function that its
 * badge calls on every paint, and the divider and stat tile ask Theme when they paint. The stat
 * tile draws everything itself, shrinking its texts through fit to the width it gets, while
 * sizeHint asks for the width of the unshrunk texts.
 */
#include "design/components/settings_rows.h"

#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/painted.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Stat tile geometry in pixels: the inset on all four sides, the gap between symbol, value and
// label, the icon square, and the corner radius of the tinted ground.
constexpr double kStatPad = 12;
constexpr double kStatSpacing = 3;
constexpr double kStatSymbol = 13;
constexpr double kStatRadius = 14;

} // namespace

// The title is also kept in m_titleText so title() can return it without reaching into the
// SectionTitle; m_card gets its parent when the column layout adds it.
SettingsGroup::SettingsGroup(const QString& title, QWidget* parent)
    : QWidget(parent), m_titleText(title), m_card(new Card(0))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The heading has its own box so only the title moves 6 px in from the card's edge.
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(6, 0, 0, 0);
    heading->addWidget(new SectionTitle(title));
    column->addLayout(heading);
    column->addWidget(m_card);
}

// Rows go into the card's body layout one after another, so they touch; a divider is just another
// widget added the same way.
void SettingsGroup::addRow(QWidget* row) { m_card->body()->addWidget(row); }

RowTint accentTint(Accent accent)
{
    // Captures the accent, not its colour: Theme::accent runs on each call, so the row paints in
    // whichever scheme is in force at that moment.
    return [accent] { return Theme::accent(accent); };
}

RowTint schemeTint(const QColor& light, const QColor& dark)
{
    // Both colours are captured by value and Theme::isDark chooses between them on each call; the
    // QColor constructors pass the same colour twice, so that tint never changes.
    return [light, dark] { return Theme::isDark() ? dark : light; };
}

SettingsRow::SettingsRow(const QString& symbol, const QColor& tint, const QString& title, const QString& hint,
                         QWidget* trailing, QWidget* parent)
    : SettingsRow(symbol, schemeTint(tint, tint), title, hint, trailing, parent)
{
}

SettingsRow::SettingsRow(const QString& symbol, RowTint tint, const QString& title, const QString& hint,
                         QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(std::move(tint))
{
    // Padding is the layout's margins and the spacing is zero, so every gap is added explicitly
    // and equals kSpacing or kTrailingGap exactly.
    m_line = new QHBoxLayout(this);
    m_line->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    m_line->setSpacing(0);

    // The painter reads m_symbol and calls m_tint through this on each paint, which is why
    // setSymbol only has to call update on the badge.
    m_badge = new Painted(QSize(kBadge, kBadge), [this](QPainter& p, const QRectF& r) {
        paintSymbolDisc(p, r, m_symbol, m_tint(), 0.14, 16);
    });
    m_badge->setFixedSize(kBadge, kBadge);
    m_line->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_line->addSpacing(kSpacing);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = plainTextLabel(title, systemFont(14, QFont::Medium), Adaptive::Ink);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_hint = plainTextLabel(hint, systemFont(12), Adaptive::InkSoft);
    m_hint->setObjectName(QStringLiteral("rowHint"));
    // Both may wrap to any width: the control keeps its size, the texts give way.
    for (QLabel* label : {m_title, m_hint}) {
        QSizePolicy policy = label->sizePolicy(); // keeps the height-for-width of wrapping
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
    }
    texts->addWidget(m_title);
    texts->addWidget(m_hint);
    // Stretch 1 gives all spare width to the text column, pushing the trailing control to the
    // right edge.
    m_line->addLayout(texts, 1);
    // Once it is this row's child: shown while it had no parent, it would be
    // made a window of its own for a moment (a trip to the display).
    m_hint->setVisible(!hint.isEmpty());
    // The gap is added before any control, so whatever setTrailing appends lands after it.
    m_line->addSpacing(kTrailingGap);
    setAccessibleName(title);
    setTrailing(trailing);
}

void SettingsRow::setSymbol(const QString& symbol, RowTint tint)
{
    m_symbol = symbol;
    m_tint = std::move(tint);
    m_badge->update();
}

void SettingsRow::setSymbol(const QString& symbol, const QColor& tint) { setSymbol(symbol, schemeTint(tint, tint)); }

void SettingsRow::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void SettingsRow::setHint(const QString& hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void SettingsRow::setTrailing(QWidget* trailing)
{
    // Passing the current control again does nothing; without this check it would be deleted and
    // then added back to the layout.
    if (trailing == m_trailing)
        return;
    // Deleting the old control also takes it out of m_line; with no previous control this deletes
    // null, which does nothing.
    delete m_trailing;
    m_trailing = trailing;
    if (!trailing)
        return;
    // A Fixed policy keeps the control at its size hint, so narrowing the row squeezes only the
    // labels.
    trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_line->addWidget(trailing, 0, Qt::AlignVCenter);
}

RowDivider::RowDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One pixel high and as wide as the row; clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RowDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Starts at kInset (14 + 34 + 14 = 62 px) to line up with the row titles; max keeps the width
    // from going negative on a row narrower than that.
    p.fillRect(QRectF(kInset, 0, std::max(0, width() - kInset), 1), Theme::color(Adaptive::Hairline));
}

MiniStat::MiniStat(const QString& value, const QString& label, const QString& symbol, QWidget* parent)
    : QWidget(parent), m_value(value), m_label(label), m_symbol(symbol)
{
    // Expanding lets tiles placed side by side share the width; the height stays at sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    retell();
}

void MiniStat::setValue(const QString& value)
{
    // Equal text returns early; geometry is not refreshed here because sizeHint's value width is
    // only a request and fit handles the real width at paint.
    if (value == m_value)
        return;
    m_value = value;
    retell();
    update();
}

void MiniStat::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    retell();
    updateGeometry(); // "1 cleaning day" and "2 cleaning days" differ in width
    update();
}

// For example "1,2 GB" and "freed" give "1,2 GB freed", the single element a screen reader sees
// for the painted tile.
void MiniStat::retell() { setAccessibleName(m_value + u' ' + m_label); }

QFont MiniStat::valueFont() { return Font::geist(static_cast<int>(kValuePixels), QFont::Bold); }

QFont MiniStat::labelFont() { return systemFont(11.5); }

MiniStat::Fit MiniStat::fit(const QString& value, const QString& label, double width)
{
    // Padding comes off both sides, and max stops a tile under 24 px wide from handing fitText a
    // negative width; each text then gets its own minimum scale.
    const double inner = std::max(0.0, width - 2 * kStatPad);
    return {fitText(value, valueFont(), inner, kMinimumScale), fitText(label, labelFont(), inner, kLabelMinimumScale)};
}

QSize MiniStat::sizeHint() const
{
    const QFontMetricsF value(valueFont());
    const QFontMetricsF label(labelFont());
    // Width is the wider text at full size plus both paddings; height stacks symbol, value line,
    // label line, two gaps and two paddings, e.g. with 24 px and 15 px lines: 13 + 24 + 15 + 6 +
    // 24 = 82.
    const double width = std::max(value.horizontalAdvance(m_value), label.horizontalAdvance(m_label)) + 2 * kStatPad;
    const double height = kStatSymbol + value.height() + label.height() + 2 * kStatSpacing + 2 * kStatPad;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

// The paddings plus 24 px of text let layouts narrow the tile far below sizeHint, leaving fit to
// shrink and elide; the height never shrinks.
QSize MiniStat::minimumSizeHint() const { return {static_cast<int>(2 * kStatPad + 24), sizeHint().height()}; }

//  ╭──────────────╮
//  │ ✦            │  symbol, 13 px, blue
//  │ 1,2 GB       │  value, shrinks to 0.7, then elided
//  │ freed        │  label, shrinks to 0.85, then elided
//  ╰──────────────╯
void MiniStat::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QColor ground = Brand::blue();
    ground.setAlphaF(0.05f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kStatRadius, kStatRadius);
    p.fillPath(path, ground);

    // The fit is worked out from the current width at every paint, so a resize needs no stored
    // state.
    const Fit fitted = fit(m_value, m_label, width());
    const double inner = width() - 2 * kStatPad;
    // y walks down the same stack sizeHint adds up: symbol at the top padding, then the value,
    // then the label, with kStatSpacing between them.
    double y = kStatPad;
    Icons::paint(p, QRectF(kStatPad, y, kStatSymbol, kStatSymbol), m_symbol, Theme::accent(Accent::Blue));
    y += kStatSymbol + kStatSpacing;
    // The value box is one full-size line high, and shrunken text is centred vertically in it.
    const double valueHeight = QFontMetricsF(valueFont()).height();
    FitLabel::paintFitted(p, QRectF(kStatPad, y, inner, valueHeight), fitted.value, valueFont(),
                          Theme::color(Adaptive::Ink), Qt::AlignLeft | Qt::AlignVCenter);
    y += valueHeight + kStatSpacing;
    FitLabel::paintFitted(p, QRectF(kStatPad, y, inner, QFontMetricsF(labelFont()).height()), fitted.label,
                          labelFont(), Theme::color(Adaptive::InkSoft), Qt::AlignLeft | Qt::AlignVCenter);
}
