/*
 * Single-line label widget that paints its text cut in the middle to fit its current width.
 * setText flattens the text to one line, ignores text that has not changed, and copies the full
 * text to the accessible name and an HTML-escaped tooltip. The size hint asks for the full text
 * width, while the Ignored horizontal policy and a zero minimum width let layouts shrink it.
 */
#include "screens/media/elided_label.h"

#include "engine/prefs/text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(const QFont& font, QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    const QString line = Text::oneLine(text);
    if (line == m_text)
        return;
    m_text = line;
    setAccessibleName(m_text);
    // Empty text clears the tooltip; otherwise escaping keeps characters like < in a name from
    // being read as markup.
    setToolTip(m_text.isEmpty() ? QString() : QStringLiteral("<qt>%1</qt>").arg(m_text.toHtmlEscaped()));
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QString ElidedLabel::elided(const QString& text, const QFontMetricsF& metrics, double width)
{
    // A negative width is clamped to 0 before eliding.
    return metrics.elidedText(Text::oneLine(text), Qt::ElideMiddle, std::max(0.0, width));
}

QString ElidedLabel::shown() const { return elided(m_text, QFontMetricsF(font()), width()); }

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounds the full advance up and adds one pixel for the preferred width; the height is the
    // font's rounded-up line height.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height()))};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, int(std::ceil(QFontMetricsF(font()).height()))}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    const QString line = shown();
    // The text's own direction decides its side, as a plain label would.
    const Qt::Alignment side = line.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(QRectF(rect()), side.toInt() | Qt::AlignVCenter | Qt::TextSingleLine, line);
}
