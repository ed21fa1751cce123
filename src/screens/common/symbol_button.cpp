/*
 * Paints a button as a lone symbol rotated about the widget's centre and darkened while down. A
 * rounded focus ring is drawn afterwards in unrotated coordinates.
 */
#include "screens/common/symbol_button.h"

#include "design/tokens/brand.h"
#include "design/tokens/icons.h"

#include <QtGui/QPainter>

SymbolButton::SymbolButton(QString symbol, Tone tone, int size, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_tone(tone), m_size(size)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SymbolButton::setAngle(double angle)
{
    m_angle = angle;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.rotate(m_angle);
    // The symbol's square is centred on the origin, which translate moved to the widget's centre,
    // so rotate turns it in place.
    Icons::paint(painter, QRectF(-m_size / 2.0, -m_size / 2.0, m_size, m_size), m_symbol,
                 isDown() ? m_tone.resolve().darker(130) : m_tone.resolve());
    // The transform is reset so the focus ring follows the widget's edge, not the turned symbol.
    painter.resetTransform();
    if (hasFocus()) {
        painter.setPen(QPen(Theme::accent(Accent::Focus), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}
