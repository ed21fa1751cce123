/*
 * Keeps a text flattened to one line and paints it elided to whatever width the layout gives, so
 * the widget never wraps. sizeHint asks for the full text's width, while minimumSizeHint asks only
 * for the height.
 */
#include "screens/common/elided_label.h"

#include "engine/prefs/text.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ElidedLabel::ElidedLabel(QFont font, Tone tone, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), m_font(std::move(font)), m_tone(tone), m_mode(mode)
{
    // The Ignored horizontal policy lets layouts give any width, down to zero, whatever sizeHint
    // says.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ElidedLabel::setText(const QString& text)
{
    const QString flat = Text::oneLine(text);
    // Compares the flattened text, so an equal text skips the repaint and the accessible-name
    // update.
    if (flat == m_text)
        return;
    m_text = flat;
    setAccessibleName(m_text);
    update();
}

QString ElidedLabel::elided(const QString& text, const QFontMetricsF& metrics, double width, Qt::TextElideMode mode)
{
    // A negative width is clamped to zero.
    return metrics.elidedText(Text::oneLine(text), mode, std::max(0.0, width));
}

QString ElidedLabel::shown() const { return QFontMetricsF(m_font).elidedText(m_text, m_mode, width()); }

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_tone.resolve());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
}
