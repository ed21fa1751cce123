/*
 * fitText finds the largest pixel size, from the font's own size down to minimumScale of it, at
 * which the text fits a width in at most maxLines lines. If none fits, it elides the text at the
 * smallest size. Answers are cached per thread. FitLabel keeps text, font, tone, scale, line count
 * and alignment. It paints its fitted() result through paintFitted and shows the full text as a
 * tooltip when that result is elided.
 */
#include "design/components/fit_label.h"

#include "design/tokens/brand.h"

#include <QtCore/QHash>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Breaks and tabs become spaces, so a single-line measure and the wrap both see one run of text.
QString flattened(const QString& text)
{
    QString flat = text;
    for (QChar& c : flat) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return flat;
}

QFont atSize(QFont font, int pixelSize)
{
    // Pixel sizes are floored at 1, since a font needs a positive pixel size.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

// The text broken into lines no wider than `width`; a word longer than the
// width breaks anywhere.
QStringList wrapped(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimming drops the space left at each break.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

FitResult measureFit(const QString& text, const QFont& font, double width, double minimumScale, int maxLines)
{
    const QString flat = flattened(text);
    // A font sized in points has no pixel size set, so the resolved size is read from QFontInfo.
    const int full = font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(QFontInfo(font).pixelSize()));
    // The epsilon keeps a product a hair above a whole number from rounding up. For example, 15 ×
    // 0.8 gives 12, not 13.
    const int smallest = std::max(1, int(std::ceil(full * std::clamp(minimumScale, 0.0, 1.0) - 1e-9)));
    maxLines = std::max(1, maxLines);
    width = std::max(0.0, width);
    // Sizes are tried from largest down, so the first that fits is the largest one.
    for (int size = full; size >= smallest; --size) {
        const QFont f = atSize(font, size);
        if (maxLines == 1) {
            if (QFontMetricsF(f).horizontalAdvance(flat) <= width + 0.01)
                return {size, {flat}, false};
            continue;
        }
        const QStringList lines = wrapped(flat, f, width);
        if (lines.size() <= maxLines)
            return {size, lines, false};
    }
    const QFont f = atSize(font, smallest);
    const QFontMetricsF metrics(f);
    // At the smallest size, the first maxLines − 1 wrapped lines are kept, and the last line gets
    // all the rest, elided. With one line, the whole text is elided.
    QStringList lines = maxLines == 1 ? QStringList{} : wrapped(flat, f, width).mid(0, maxLines - 1);
    qsizetype used = 0;
    // Each kept line is searched for from the end of the one before it, so repeated words map to
    // the right place. `used` ends just past the last kept line.
    for (const QString& line : lines)
        used = flat.indexOf(line, used) + line.size();
    lines.append(metrics.elidedText(flat.mid(used).trimmed(), Qt::ElideRight, width));
    return {smallest, lines, true};
}

} // namespace

FitResult fitText(const QString& text, const QFont& font, double width, double minimumScale, int maxLines)
{
    // A label under a moving picture (a bubble, a robot) repaints many times
    // a second with the same question; measuring and wrapping is most of
    // its paint, so the last answers are kept (per thread, a few hundred).
    constexpr qsizetype kKept = 256;
    thread_local QHash<QString, FitResult> kept;
    // The fields are joined by a separator character, so neighbouring values can't run together
    // into the same key.
    const QString key = text + QChar(0x1f) + font.key() + QChar(0x1f) + QString::number(width, 'g', 10) +
                        QChar(0x1f) + QString::number(minimumScale, 'g', 6) + QChar(0x1f) + QString::number(maxLines);
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    const FitResult fit = measureFit(text, font, width, minimumScale, maxLines);
    // Once 256 answers are kept, the whole cache is dropped rather than evicting single entries.
    if (kept.size() >= kKept)
        kept.clear();
    kept.insert(key, fit);
    return fit;
}

FitLabel::FitLabel(const QString& text, QWidget* parent) : QWidget(parent), m_font(font())
{
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FitLabel::setText(const QString& text)
{
    // Setting the same text does nothing: no relayout and no repaint.
    if (text == m_text)
        return;
    // What a layout reads of the hint: its width only when the width policy
    // does not ignore it. Unchanged, the layouts above are left alone (a
    // name typed key by key relays nothing out).
    const auto laidOut = [this] {
        const QSize hint = sizeHint();
        return sizePolicy().horizontalPolicy() == QSizePolicy::Ignored ? QSize(0, hint.height()) : hint;
    };
    const QSize before = laidOut();
    m_text = text;
    // The accessible name follows the text, since a painted label has no text of its own for
    // assistive technology.
    setAccessibleName(text);
    if (laidOut() != before)
        updateGeometry();
    update();
}

void FitLabel::setFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void FitLabel::setColor(Tone tone)
{
    m_tone = tone;
    update();
}

void FitLabel::setMinimumScale(double scale)
{
    // The scale doesn't enter sizeHint, so a repaint is enough and no geometry update is needed.
    m_minimumScale = scale;
    update();
}

void FitLabel::setMaxLines(int lines)
{
    // The count is clamped to at least one line, because a line count of zero would give the label
    // no height.
    m_maxLines = std::max(1, lines);
    updateGeometry();
    update();
}

void FitLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize FitLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // The hint is the whole text's width plus 1, and lineSpacing × maxLines in height. For
    // example, a spacing of 18 with 2 lines gives 36.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1,
                 int(std::ceil(metrics.lineSpacing() * m_maxLines)));
}

QSize FitLabel::minimumSizeHint() const
{
    // A zero minimum width lets layouts squeeze the label; the fit then shrinks or elides the
    // text.
    return QSize(0, sizeHint().height());
}

void FitLabel::paintFitted(QPainter& painter, const QRectF& rect, const FitResult& fit, const QFont& font,
                           const QColor& color, Qt::Alignment alignment)
{
    QFont f = font;
    f.setPixelSize(fit.pixelSize);
    const QFontMetricsF metrics(f);
    // The lines are placed as one block. For example, a rect from 0 to 40 with two 16-pixel lines,
    // centred vertically, starts at 20 − 16 = 4.
    const double block = metrics.lineSpacing() * fit.lines.size();
    double y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y = rect.center().y() - block / 2;
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom() - block;
    painter.save();
    painter.setFont(f);
    painter.setPen(color);
    for (const QString& line : fit.lines) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), metrics.lineSpacing()),
                         int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
    painter.restore();
}

void FitLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintFitted(painter, rect(), fitted(), m_font, m_tone.resolve(), m_alignment);
}

bool FitLabel::event(QEvent* event)
{
    // A tooltip of its own, when one is set, stands.
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty())
        return QWidget::event(event);
    // Only an elided label shows the full text, HTML-escaped so it reads literally. Otherwise any
    // tooltip already showing is hidden. Either way the event is consumed.
    if (fitted().elided)
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           u"<qt>%1</qt>"_s.arg(m_text.toHtmlEscaped()), this);
    else
        QToolTip::hideText();
    return true;
}
