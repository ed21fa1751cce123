/*
 * Shows one floating notice whose position and opacity follow an animated shown value from 0 to 1.
 * Each step of that value repaints the toast and re-places it in its parent, and the end of a
 * leave deletes it. place() centres the toast above the bottom of the parent and lowers it by the
 * part of a 40-pixel rise not yet shown; enter() animates the value up and leave() animates it
 * down. wrap() produces the lines that both sizeHint() and the static paint() use, so the measured
 * size and the drawn text agree. A press inside the capsule calls the dismiss callback unless the
 * toast is already leaving.
 */
#include "shell/toast_view.h"

#include "design/components/accessible_buttons.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "shell/shell_style.h"

#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

namespace {

// Capsule geometry in pixels: horizontal and vertical padding, symbol size, the gap between symbol
// and text, and how far below its rest position an entering toast starts.
constexpr int kPadX = 18;
constexpr int kPadY = 12;
constexpr int kSymbol = 16;
constexpr int kSpacing = 10;
constexpr int kRise = 40;

QFont textFont() { return ShellStyle::system(13.5, QFont::Medium); }

// Room for text in a full-width capsule: 560 − 36 − 16 − 10 = 498 pixels.
int textWidthLimit() { return ToastView::kMaxWidth - 2 * kPadX - kSymbol - kSpacing; }

} // namespace

ToastView::ToastView(Toast toast, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_toast(std::move(toast)), m_dismiss(std::move(dismiss))
{
    // A notification named by its text: a screen reader speaks it as it
    // shows, without the focus going there. Before the name below makes the
    // interface.
    AccessibleButtons::setRole(this, QAccessible::Notification);
    setObjectName(QStringLiteral("toast"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_toast.text);
    m_shown.setClamped(true);
    // Each step repaints for the opacity and re-places for the rise, using the gap that place()
    // stored; before any place() call the property is unset and reads as 0.
    m_shown.setOnStep([this] {
        update();
        if (parentWidget())
            place(parentWidget()->rect(), property("bottomGap").toInt());
    });
    // Only a leaving toast deletes itself here; the end of an entering animation changes nothing.
    m_shown.setOnFinished([this] {
        if (m_leaving)
            deleteLater();
    });
    resize(sizeHint());
}

QStringList ToastView::wrap(const QString& text, int width)
{
    // Plain text, laid out as two lines at most; the second is elided.
    QString flat = text;
    // Newlines become spaces so the text flows as one paragraph into the width.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, textFont());
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width is what breaks the line, so it is set before the line's start and length are
        // read.
        line.setLineWidth(width);
        lines.append(flat.mid(line.textStart(), line.textLength()));
        // When the second line stops short of the text's end, it is replaced by everything from
        // its start, elided on the right to the width.
        if (lines.size() == 2 && line.textStart() + line.textLength() < flat.size())
            lines.last() = QFontMetrics(textFont()).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
    }
    layout.endLayout();
    // Trimming drops the spaces left at the line breaks.
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

QStringList ToastView::lines() const { return wrap(m_toast.text, textWidthLimit()); }

QSize ToastView::sizeHint() const
{
    const QStringList shown = lines();
    const QFontMetrics metrics(textFont());
    int textWidth = 0;
    for (const QString& line : shown)
        textWidth = qMax(textWidth, metrics.horizontalAdvance(line));
    // At least one line's height, so a toast whose text produces no lines keeps a one-line height.
    const int textHeight = metrics.height() * int(qMax<qsizetype>(1, shown.size()));
    // Example: a widest line of 200 px gives 36 + 16 + 10 + 200 + 2 = 264, under the 560 cap; the
    // 2 px of slack matches the text rect in paint().
    const int w = qMin(kMaxWidth, 2 * kPadX + kSymbol + kSpacing + textWidth + 2);
    const int h = 2 * kPadY + qMax(kSymbol, textHeight);
    // The shadow margin is added on every side, so the widget is 48 px larger than the capsule
    // each way.
    return {w + 2 * kMargin, h + 2 * kMargin};
}

void ToastView::place(const QRect& area, int bottomGap)
{
    // Stored so that each animation step can place the toast again with the same gap.
    setProperty("bottomGap", bottomGap);
    const QSize size = sizeHint();
    // Example: halfway in (shown 0.5) the toast sits 20 px below its rest position; with reduced
    // motion it never moves.
    const double rise = MotionGate::instance().reduceMotion() ? 0.0 : (1.0 - m_shown.value()) * kRise;
    // Adding kMargin puts the capsule's bottom, not the widget's, bottomGap above the area's
    // bottom.
    setGeometry(area.center().x() - size.width() / 2, area.bottom() - bottomGap - size.height() + kMargin + int(rise),
                size.width(), size.height());
}

void ToastView::enter()
{
    // Starts from fully hidden, even when called partway through an earlier animation.
    m_shown.jump(0.0);
    const Curve curve = MotionGate::instance().reduceMotion() ? MotionGate::instance().gate(Motion::bouncy(), MotionGate::Change::Fade)
                                                             : MotionGate::instance().gate(Motion::bouncy());
    m_shown.start(1.0, curve);
}

void ToastView::leave()
{
    // Leaving makes the end of the animation delete the widget and stops further dismiss calls;
    // mouse transparency lets clicks reach what is beneath during the fade.
    m_leaving = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shown.start(0.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
}

void ToastView::paint(QPainter& painter, const QRectF& capsule, const Toast& toast, const QStringList& lines)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height makes the ends fully round; the shadow's radius is capped at 28.
    const double radius = capsule.height() / 2;
    Shadow::paintRoundedRect(painter, capsule.translated(0, 10), qMin(radius, 28.0),
                             ShellStyle::withAlpha(Brand::navy(), 0.16), 20);
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, ShellStyle::withAlpha(Theme::color(Adaptive::Card), 0.94));
    painter.setPen(QPen(Theme::color(Adaptive::Hairline), 1));
    painter.drawPath(path);

    const bool success = toast.tone == Toast::Tone::Success;
    const QRectF symbol(capsule.left() + kPadX, capsule.center().y() - kSymbol / 2.0, kSymbol, kSymbol);
    Icons::paint(painter, symbol, success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("info.circle.fill"),
                 success ? Theme::accent(Accent::Success) : Theme::accent(Accent::Blue));
    painter.setFont(textFont());
    painter.setPen(Theme::color(Adaptive::Ink));
    const QFontMetricsF metrics(textFont());
    const double lineHeight = metrics.height();
    // The lines are centred as a block: two 18 px lines start 18 px above the capsule's centre.
    double y = capsule.center().y() - lineHeight * double(lines.size()) / 2;
    const double left = symbol.right() + kSpacing;
    for (const QString& line : lines) {
        painter.drawText(QRectF(left, y, capsule.right() - kPadX - left + 2, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
    painter.restore();
}

void ToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_shown.value());
    // Painting at the shown value is what makes the toast fade.
    paint(painter, QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin), m_toast, lines());
}

void ToastView::mousePressEvent(QMouseEvent* event)
{
    const QRectF capsule = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Presses in the shadow margin are ignored so that they go on to the parent.
    if (!capsule.contains(event->position())) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_dismiss && !m_leaving)
        m_dismiss();
}
