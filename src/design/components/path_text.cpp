/*
 * Draws a file path on a limited number of lines, breaking only after a "/". `pieces` cuts the
 * path into folder chunks, `fill` packs them greedily onto lines, and `layOut` drops folders from
 * the middle behind "…/" until the result fits. `lines` caches that layout per width and a font
 * change empties the cache, so `heightForWidth` and `paintEvent` always agree on the same lines.
 * Selection is all or nothing: a click, Select All or the context menu selects, losing focus to
 * anything but a popup clears it, and Copy always takes the full path.
 */
#include "design/components/path_text.h"

#include "engine/prefs/text.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <cmath>

namespace {

const QString kGap = QStringLiteral("\u2026/");

// The path's pieces, each folder with the "/" after it, the name last.
QStringList pieces(const QString& path)
{
    QStringList out;
    qsizetype from = 0;
    // For "a/b/c.txt" this gives "a/", "b/", "c.txt"; "a/b/" gives only "a/" and "b/", and an
    // empty path gives an empty list.
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == u'/') {
            out.append(path.mid(from, i + 1 - from));
            from = i + 1;
        }
    }
    if (from < path.size())
        out.append(path.mid(from));
    return out;
}

// `pieces` on lines no wider than `width`, each piece whole unless it alone
// is wider than a line, when it breaks between its characters.
QStringList fill(const QStringList& pieces, const QFontMetricsF& metrics, double width)
{
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    for (const QString& piece : pieces) {
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        // Greedy: a piece that no longer fits closes the current line before it is tried alone.
        if (!line.isEmpty())
            lines.append(std::exchange(line, QString()));
        if (fits(piece)) {
            line = piece;
            continue;
        }
        // Breaking at grapheme boundaries keeps combined characters and surrogate pairs together
        // on one line.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
        qsizetype start = 0;
        // toNextBoundary returns -1 once past the end, which stops the loop.
        for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
            const QString candidate = line + piece.mid(start, end - start);
            // A line is only closed when it holds something, so a single grapheme wider than the
            // width still lands on a line of its own.
            if (!line.isEmpty() && !fits(candidate))
                lines.append(std::exchange(line, QString()));
            line += piece.mid(start, end - start);
            start = end;
        }
    }
    // An empty path still yields one empty line, so the widget keeps one line of height.
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

PathText::PathText(QString path, int maxLines, Tone tone, QWidget* parent)
    : QWidget(parent), m_path(std::move(path)), m_maxLines(std::max(1, maxLines)), m_tone(tone)
{
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(m_path);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList PathText::layOut(const QString& path, const QFontMetricsF& metrics, double width, int maxLines)
{
    QStringList all = pieces(path);
    QStringList lines = fill(all, metrics, width);
    // With fewer than two pieces there is no folder to give way.
    if (lines.size() <= maxLines || all.size() < 2)
        return lines;
    // Folders go from the middle, one at a time, the gap "…/" where they were,
    // until the rest fits.
    const QString name = all.takeLast();
    // Removal alternates around the middle: with 5 folders, head and tail start at 3, then folder
    // 2 goes (head 2), then 3 (tail 4), then 1, then 4, then 0. If even "…/" and the name need
    // more lines, the last try is returned as it is.
    qsizetype head = (all.size() + 1) / 2;
    qsizetype tail = head;
    while (head > 0 || tail < all.size()) {
        if (head > all.size() - tail)
            --head;
        else
            ++tail;
        QStringList shown = all.mid(0, head);
        shown.append(kGap);
        shown += all.mid(tail);
        shown.append(name);
        lines = fill(shown, metrics, width);
        if (lines.size() <= maxLines)
            break;
    }
    return lines;
}

QStringList PathText::lines(int width) const
{
    // The cache is keyed only on width; the path and line limit are set only in the constructor,
    // and changeEvent resets the width on a font change.
    if (width != m_cachedWidth) {
        // A zero or negative width lays out as one pixel, one grapheme per line.
        m_cachedLines = layOut(m_path, QFontMetricsF(font()), std::max(1, width), m_maxLines);
        m_cachedWidth = width;
    }
    return m_cachedLines;
}

int PathText::heightForWidth(int width) const
{
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * double(lines(width).size())));
}

QSize PathText::sizeHint() const
{
    // The preferred width is the whole path on one line.
    const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_path)));
    return {width, heightForWidth(width)};
}

QSize PathText::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void PathText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetricsF metrics(font());
    double y = 0;
    for (const QString& line : shownLines()) {
        const QRectF box(0, y, metrics.horizontalAdvance(line), metrics.lineSpacing());
        if (m_selected)
            painter.fillRect(box, palette().color(QPalette::Highlight));
        // The tone is resolved at paint time, so a scheme change shows on the next repaint.
        painter.setPen(m_selected ? palette().color(QPalette::HighlightedText) : m_tone.resolve());
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

void PathText::mousePressEvent(QMouseEvent* event)
{
    select(true);
    QWidget::mousePressEvent(event);
}

void PathText::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll) {
        select(true);
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PathText::focusOutEvent(QFocusEvent* event)
{
    // The context menu takes focus with the popup reason; clearing here would drop the selection
    // while its Copy is offered.
    if (event->reason() != Qt::PopupFocusReason)
        select(false);
    QWidget::focusOutEvent(event);
}

void PathText::contextMenuEvent(QContextMenuEvent* event)
{
    select(true);
    QMenu menu(this);
    connect(menu.addAction(Text::pick("Copy", "Copiar")), &QAction::triggered, this, &PathText::copy);
    menu.exec(event->globalPos());
}

void PathText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Font metrics changed, so the cached lines are stale; updateGeometry makes the layout ask
        // heightForWidth again.
        m_cachedWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void PathText::copy() const
{
    // Copies the full path, never the shortened lines shown.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_path);
}

void PathText::select(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}
