/*
 * Shows a byte count that counts towards new values and fades and grows in on entrance. text
 * formats the animated number, and each digit is laid out in a cell as wide as the widest digit,
 * so the figure keeps its width while digits change during a count. Solid text is drawn through
 * PictureCache, keyed by text, font and colour; other brushes and running counts are drawn glyph
 * by glyph. Callers set the value and call enter; paintEvent reads both animated values each time
 * it paints.
 */
#include "design/motion/bytes_ticker.h"

#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/brand.h"
#include "design/tokens/type_role.h"
#include "engine/prefs/text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

BytesTicker::BytesTicker(QWidget* parent)
    : QWidget(parent), m_font(Type::kDisplay.font()), m_color(Theme::color(Adaptive::Ink))
{
    m_value.setOnStep([this] { update(); });
    // Clamped so the entrance, used as opacity, stays between 0 and 1.
    m_entrance.setClamped(true);
    m_entrance.setOnStep([this] { update(); });
}

void BytesTicker::enter(Anim anim)
{
    // Jumping to 0 first replays the entrance from invisible each time; with Anim::Instant moveTo
    // then lands at 1.
    m_entrance.jump(0.0);
    m_entrance.moveTo(1.0, MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade), anim);
}

QString BytesTicker::text(double bytes)
{
    // NaN, infinities, negatives and anything under half a byte show as 0 KB.
    if (!std::isfinite(bytes) || bytes < 0.5)
        return QStringLiteral("0 KB");
    // 0.5 rounds to 1, and 2.5 to 3.
    const double rounded = std::round(bytes); // halves away from zero
    const double limit = double(std::numeric_limits<qint64>::max());
    // The double of qint64's maximum is out of qint64's range, so values at or above it saturate
    // to the maximum instead of converting.
    return Text::bytes(rounded >= limit ? std::numeric_limits<qint64>::max() : qint64(rounded));
}

namespace {

double digitCell(const QFontMetricsF& metrics)
{
    double widest = 0.0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

} // namespace

double BytesTicker::textWidth(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    double width = 0.0;
    for (QChar c : text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

QRectF BytesTicker::textRect(const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const double width = textWidth(text, font);
    double x = rect.left();
    // Left is the default: with no horizontal flag x stays at rect.left().
    if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() - width;
    double baseline = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignVCenter)
        baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    else if (alignment & Qt::AlignBottom)
        baseline = rect.bottom() - metrics.descent();
    // The box runs from the ascent above the baseline to the descent below it, and is the rect the
    // cache stores.
    return QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent());
}

void BytesTicker::paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                            const QColor& color, Qt::Alignment alignment)
{
    paintText(painter, rect, text, font, QBrush(color), alignment);
}

void BytesTicker::paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                            const QBrush& fill, Qt::Alignment alignment)
{
    // The cache key holds only the brush's colour, so gradients and other brushes are drawn
    // directly each time.
    if (fill.style() != Qt::SolidPattern) {
        paintGlyphs(painter, rect, text, font, fill, alignment);
        return;
    }
    // One glyph run per character is costly, and large figures at a ratio
    // of 2 are filled as paths: a figure that stays is drawn once and copied.
    PictureCache::paint(painter, textRect(rect, text, font, alignment),
                        QStringLiteral("figure|%1|%2|%3").arg(text, font.key(), fill.color().name(QColor::HexArgb)),
                        [&](QPainter& p) { paintGlyphs(p, rect, text, font, fill, alignment); });
}

void BytesTicker::paintGlyphs(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                              const QBrush& fill, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const double cell = digitCell(metrics);
    const QRectF box = textRect(rect, text, font, alignment);
    double x = box.left();
    const double baseline = box.top() + metrics.ascent();
    painter.save();
    painter.setFont(font);
    // The pen carries the brush, so the glyphs are filled with it.
    painter.setPen(QPen(fill, 1));
    for (QChar c : text) {
        if (c.isDigit()) {
            const double advance = metrics.horizontalAdvance(c);
            // Each digit is centred in its cell: a cell of 10 and an advance of 6 shift it by 2.
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(c));
            x += cell;
        } else {
            painter.drawText(QPointF(x, baseline), QString(c));
            x += metrics.horizontalAdvance(c);
        }
    }
    painter.restore();
}

void BytesTicker::setValue(double bytes, Anim anim)
{
    m_value.moveTo(bytes, MotionGate::instance().gate(Motion::count(), MotionGate::Change::Fade), anim);
}

void BytesTicker::setFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void BytesTicker::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void BytesTicker::setFill(std::function<QBrush(const QRectF&)> fill)
{
    m_fill = std::move(fill);
    update();
}

void BytesTicker::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize BytesTicker::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // A sample figure sets the width hint, so the hint does not change with the value.
    return QSize(int(std::ceil(textWidth(QStringLiteral("888.88 MB"), m_font))), int(std::ceil(metrics.height())));
}

void BytesTicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString shown = text(m_value.value());
    // Only while the entrance runs below 1; at 1 the painter is left untransformed.
    if (const double in = entrance(); in < 1.0) {
        painter.setOpacity(std::clamp(in, 0.0, 1.0));
        // Under reduce motion the entrance is a fade only.
        if (!MotionGate::instance().reduceMotion()) {
            const QRectF box = textRect(QRectF(rect()), shown, m_font, m_alignment);
            const QPointF anchor(box.left(), box.center().y());
            // Scales from 0.9 at entrance 0 to 1.0 at 1, about the box's left middle, so the
            // figure grows from its left edge.
            const double scale = 0.9 + 0.1 * in;
            painter.translate(anchor);
            painter.scale(scale, scale);
            painter.translate(-anchor);
        }
    }
    if (m_fill) {
        // The fill function receives the text box, so a gradient spans the figure rather than the
        // widget.
        const QRectF box = textRect(QRectF(rect()), shown, m_font, m_alignment);
        paintText(painter, QRectF(rect()), shown, m_font, m_fill(box), m_alignment);
        return;
    }
    if (m_value.running()) // a count: a new figure each frame, none worth keeping
        paintGlyphs(painter, QRectF(rect()), shown, m_font, m_color, m_alignment);
    else
        paintText(painter, QRectF(rect()), shown, m_font, m_color, m_alignment);
}
