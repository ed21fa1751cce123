/*
 * Paints a round avatar: a soft shadow, a gradient fill from the given colours, and the name's
 * first letter, or a sparkles icon when the name is blank. The widget is larger than the circle by
 * the shadow margin on each side, takes no focus and lets mouse events pass through. paint() is
 * static, so other painted controls can draw the same avatar in any circle.
 */
#include "design/components/avatar.h"

#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

Avatar::Avatar(double size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // For size 40 the margin is 0.4×40 + 0.06×40 = 18.4, so side = ⌈40 + 36.8⌉ = 77.
    const int side = qCeil(size + 2 * margin(size));
    setFixedSize(side, side);
}

void Avatar::setName(const QString& name)
{
    if (name == m_name)
        return;
    // Only the initial shows: the rest of a name typed key by key repaints nothing.
    const bool same = initial(name) == initial(m_name);
    m_name = name;
    if (!same)
        update();
}

void Avatar::setColors(QList<QColor> colors)
{
    if (colors == m_colors)
        return;
    m_colors = std::move(colors);
    update();
}

QSize Avatar::sizeHint() const { return size(); }

QString Avatar::initial(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = finder.toNextBoundary();
    // One grapheme, so an accented letter or a combined character is not split; the fallback of 1
    // covers a finder that reports no boundary.
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

Avatar::Metrics Avatar::metrics(double size) { return {0.44 * size, 0.4 * size, 0.12 * size, 0.06 * size}; }

double Avatar::margin(double size)
{
    const Metrics m = metrics(size);
    return m.shadowRadius + m.shadowOffset;
}

void Avatar::paint(QPainter& painter, const QRectF& circle, const QString& name, const QList<QColor>& colors)
{
    // With no colours given, a single brand blue is used.
    const QList<QColor> stops = colors.isEmpty() ? QList<QColor>{Brand::blue()} : colors;
    const Metrics m = metrics(circle.width());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow is tinted from the last stop at 35% alpha.
    QColor shadow = stops.last();
    shadow.setAlphaF(0.35f);
    Shadow::paintRoundedRect(painter, circle.translated(0, m.shadowOffset), circle.width() / 2, shadow,
                             m.shadowRadius);

    QLinearGradient fill(circle.topLeft(), circle.bottomRight());
    for (qsizetype i = 0; i < stops.size(); ++i)
        fill.setColorAt(stops.size() == 1 ? 0.0 : double(i) / double(stops.size() - 1), stops.at(i));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);

    const QString letter = initial(name);
    if (letter.isEmpty()) {
        const double side = m.symbolPixels;
        Icons::paint(painter, QRectF(circle.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                     QStringLiteral("sparkles"), Qt::white);
    } else {
        // drawText never reads markup: a name like "<b>x</b>" shows as typed.
        painter.setFont(Font::geist(qRound(m.letterPixels), QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, letter);
    }
    painter.restore();
}

void Avatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double inset = margin(m_size);
    // The circle is raised by the shadow offset, so the shadow drawn that far below it still fits
    // inside the widget.
    paint(painter, QRectF(inset, inset - metrics(m_size).shadowOffset, m_size, m_size), m_name, m_colors);
}
