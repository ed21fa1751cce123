/*
 * Paints a plain text button in the danger colour, sizes it to its title, and draws a focus ring
 * when it has focus.
 */
#include "design/components/danger_text_button.h"

#include "design/components/chips.h"
#include "design/tokens/brand.h"

#include <QtGui/QPainter>

#include <cmath>

DangerTextButton::DangerTextButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setTitle(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void DangerTextButton::setTitle(const QString& text)
{
    // Kept apart from QAbstractButton's text, so "&" is never a shortcut.
    m_text = text;
    // The title is also the accessible name, so both stay in step.
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize DangerTextButton::sizeHint() const
{
    const QFontMetricsF metrics(systemFont(13, QFont::DemiBold));
    // Text width plus 12, text height plus 10, both rounded up.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 12,
            static_cast<int>(std::ceil(metrics.height())) + 10};
}

void DangerTextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled draws at 0.4, pressed at 0.6, otherwise at full opacity.
    p.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
    p.setFont(systemFont(13, QFont::DemiBold));
    p.setPen(Theme::accent(Accent::Danger));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    if (hasFocus()) {
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 so the 2-wide pen stays inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}
