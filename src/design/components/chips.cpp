/*
 * Paints small labels and headings. Pill sizes and draws a capsule, with an optional symbol and
 * one elided line, from a Style. Its subclasses supply only text() and style(), both asked for at
 * every size and paint. SafetyChip and RiskPill take their words from Text::pick on each call,
 * while WorldPill keeps its own text. SectionTitle draws an upper-cased heading in the soft ink.
 * The free helpers build system fonts, wrapping plain-text labels and symbol discs.
 */
#include "design/components/chips.h"

#include "design/components/kit_helpers.h"
#include "design/components/wrap_label.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

// The gap between symbol and text. sizeFor and paint must agree on it.
constexpr double kSymbolGap = 4;

} // namespace

QFont systemFont(double pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    // The size is rounded to whole pixels: 10.5 gives 11.
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(weight);
    return f;
}

QLabel* plainLabel(const QString& text, const QFont& font, Tone tone)
{
    auto* label = new WrapLabel(text);
    // Plain text shows any markup in outside text as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    paintInTone(label, tone);
    return label;
}

void paintSymbolDisc(QPainter& p, const QRectF& rect, const QString& symbol, const QColor& color, double discOpacity,
                     double symbolSide)
{
    // save and restore keep the disc's pen and brush off the caller's painter before the icon is
    // drawn.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Kit::withAlpha(color, discOpacity));
    p.drawEllipse(rect);
    p.restore();
    const QPointF half(symbolSide / 2, symbolSide / 2);
    Icons::paint(p, QRectF(rect.center() - half, rect.center() + half), symbol, color);
}

Pill::Pill(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF Pill::sizeFor(const QString& text, const Style& style)
{
    const QFontMetricsF metrics(style.font);
    // The symbol side is 0.9 of the line height, as in paint. A height of 14 needs 12.6 + 4 = 16.6
    // px.
    const double symbol = style.symbol.isEmpty() ? 0 : metrics.height() * 0.9 + kSymbolGap;
    // Rounded up, so the text fits the width it was measured for.
    return {std::ceil(metrics.horizontalAdvance(text) + symbol + 2 * style.padX),
            std::ceil(metrics.height() + 2 * style.padY)};
}

void Pill::paint(QPainter& p, const QRectF& rect, const QString& text, const Style& style)
{
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.fillPath(capsule, style.fill);
    const QFontMetricsF metrics(style.font);
    // Only horizontal padding is taken off; the text is centred in the full height.
    QRectF inner = rect.adjusted(style.padX, 0, -style.padX, 0);
    if (!style.symbol.isEmpty()) {
        const double side = metrics.height() * 0.9;
        Icons::paint(p, QRectF(inner.left(), rect.center().y() - side / 2, side, side), style.symbol, style.text);
        inner.setLeft(inner.left() + side + kSymbolGap);
    }
    p.setFont(style.font);
    p.setPen(style.text);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(text, Qt::ElideRight, inner.width() + 0.5));
    p.restore();
}

QSize Pill::sizeHint() const
{
    return sizeFor(text(), style()).toSize();
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QString t = text();
    if (accessibleName() != t)
        setAccessibleName(t); // follows the language at the paint that shows it
    const QSizeF size = sizeFor(t, style());
    // Drawn at its natural height and centred vertically. A widget narrower than the pill narrows
    // the rect, and the text elides.
    paint(p, QRectF(QPointF(0, (height() - size.height()) / 2), QSizeF(std::min<double>(width(), size.width()), size.height())),
          t, style());
}

SafetyChip::SafetyChip(Safety safety, QWidget* parent) : Pill(parent), m_safety(safety)
{
    setAccessibleName(label(safety));
}

QString SafetyChip::label(Safety safety)
{
    switch (safety) {
    case Safety::Safe: return Text::pick("Safe", "Seguro");
    case Safety::Review: return Text::pick("Review", "Revisar");
    case Safety::Never: return Text::pick("Keep", "No tocar");
    }
    // An empty label for a value outside the listed cases.
    return {};
}

QColor SafetyChip::color(Safety safety)
{
    switch (safety) {
    case Safety::Safe: return Theme::accent(Accent::Success);
    case Safety::Review: return Theme::accent(Accent::Warning);
    case Safety::Never: return Theme::accent(Accent::Danger);
    }
    return Theme::accent(Accent::Warning);
}

Pill::Style SafetyChip::styleFor(Safety safety)
{
    // Fields in Style order: font, text colour, fill (the colour at 14%), padX, padY, no symbol.
    return {systemFont(11, QFont::Bold), color(safety), Kit::withAlpha(color(safety), 0.14), 8, 3, {}};
}

WorldPill::WorldPill(const QString& text, QWidget* parent) : Pill(parent), m_text(text)
{
    setAccessibleName(text);
}

void WorldPill::setText(const QString& text)
{
    // The same text skips the relayout.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout is told.
    updateGeometry();
    update();
}

Pill::Style WorldPill::styleFor()
{
    // A light capsule, not so light that the white word loses its contrast.
    return {systemFont(13, QFont::DemiBold), Qt::white, QColor(255, 255, 255, 36), 14, 7, {}};
}

RiskPill::RiskPill(bool low, QWidget* parent) : Pill(parent), m_low(low)
{
    setAccessibleName(label(low));
}

QString RiskPill::label(bool low)
{
    return low ? Text::pick("Safe", "Seguro") : Text::pick("Review", "Revisar");
}

Pill::Style RiskPill::styleFor(bool low)
{
    const QColor c = low ? Theme::accent(Accent::Success) : Theme::accent(Accent::Warning);
    return {systemFont(11, QFont::DemiBold), c, Kit::withAlpha(c, 0.13), 8, 3,
            low ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("eye.fill")};
}

SectionTitle::SectionTitle(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont SectionTitle::titleFont()
{
    QFont f = systemFont(11, QFont::DemiBold);
    // Adds 0.8 px after each letter. The metrics below use this font, so the spacing is counted.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

QSize SectionTitle::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Measures the upper-cased text that paint draws, plus a pixel of slack.
    return QSize(int(std::ceil(metrics.horizontalAdvance(shown(m_text)))) + 1, int(std::ceil(metrics.height())));
}

void SectionTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(titleFont());
    p.setPen(Theme::color(Adaptive::InkSoft));
    const QFontMetricsF metrics(titleFont());
    p.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(shown(m_text), Qt::ElideRight, width()));
}
