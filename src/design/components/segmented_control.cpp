/*
 * Paints a capsule of equal segments with a sliding thumb, and keeps one invisible checkable
 * button per option over them for assistive technology. The animated thumb value counts in
 * segments and repaints on every step. setCurrent moves the thumb and quietly checks the matching
 * button. choose does the same and also calls the callback; it is reached from mouse release, the
 * arrow keys and the buttons' clicks. setOptions rebuilds the buttons, and each resize lays them
 * out again.
 */
#include "design/components/segmented_control.h"

#include "design/components/accessible_buttons.h"
#include "design/components/fit_label.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInset = 2;
constexpr double kPadding = 14;

} // namespace

SegmentedControl::SegmentedControl(const QStringList& options, QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    AccessibleButtons::setRole(this, QAccessible::Grouping);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Each animation step repaints, so the thumb is drawn at its in-between position.
    m_thumb.setOnStep([this] { update(); });
    setOptions(options);
}

void SegmentedControl::setOptions(const QStringList& options)
{
    m_options = options;
    // Keeps the current choice within the new list; an empty list gives 0.
    m_current = std::clamp(m_current, 0, std::max(0, int(options.size()) - 1));
    // After a rebuild the thumb jumps straight into place instead of sliding.
    m_thumb.jump(m_current);
    // value() yields an empty string when the index is out of range, so an empty list leaves no
    // name.
    setAccessibleName(options.value(m_current));
    qDeleteAll(m_segments);
    m_segments.clear();
    for (int i = 0; i < options.size(); ++i) {
        // A radio button for assistive technology: checkable, one of its kind checked.
        auto* segment = new StandInButton(this);
        segment->setCheckable(true);
        // Auto-exclusive siblings uncheck one another, so only one button reads as checked.
        segment->setAutoExclusive(true);
        segment->setAccessibleName(options.at(i));
        connect(segment, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        segment->show();
        m_segments.append(segment);
    }
    checkCurrent();
    placeSegments();
    updateGeometry();
    update();
}

void SegmentedControl::setCurrent(int index, Anim anim)
{
    // Out-of-range or unchanged indexes are ignored, so no animation restarts.
    if (index < 0 || index >= m_options.size() || index == m_current)
        return;
    m_current = index;
    setAccessibleName(m_options.at(index));
    checkCurrent();
    // The snappy motion passes through MotionGate before the thumb moves to the new segment.
    m_thumb.moveTo(index, MotionGate::instance().gate(Motion::snappy()), anim);
    update();
}

void SegmentedControl::checkCurrent()
{
    if (m_current < 0 || m_current >= m_segments.size())
        return;
    QAbstractButton* segment = m_segments.at(m_current);
    // Signals are blocked, so checking the button from code emits nothing.
    const QSignalBlocker blocker(segment);
    segment->setChecked(true);
}

void SegmentedControl::placeSegments()
{
    if (m_segments.isEmpty())
        return;
    // Rounding both edges makes the buttons tile exactly. At a width of 100 with 3 segments, the
    // lefts are 0, 33 and 67, and the widths are 33, 34 and 33.
    const double segment = double(width()) / m_segments.size();
    for (int i = 0; i < m_segments.size(); ++i) {
        const int left = int(std::lround(i * segment));
        m_segments.at(i)->setGeometry(left, 0, int(std::lround((i + 1) * segment)) - left, height());
    }
}

void SegmentedControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSegments();
}

int SegmentedControl::segmentAt(double x) const
{
    if (m_options.isEmpty() || x < 0 || x >= width())
        return -1;
    // At width 100 with 3 options, x = 50 gives 50 / 33.3 = 1.5, which truncates to segment 1; the
    // clamp guards the last segment against rounding.
    return std::clamp(int(x / (double(width()) / m_options.size())), 0, int(m_options.size()) - 1);
}

QFont SegmentedControl::labelFont() const
{
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

FitResult SegmentedControl::labelFit(int index) const
{
    const double segment = double(width()) / std::max<qsizetype>(1, m_options.size());
    // The label may use the segment less both insets and 4 px padding on each side.
    return fitText(m_options.value(index), labelFont(), segment - 2 * kInset - 8, kLabelMinimumScale);
}

QSize SegmentedControl::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    double widest = 0;
    for (const QString& option : m_options)
        widest = std::max(widest, metrics.horizontalAdvance(option));
    // Every segment is as wide as the widest label plus padding. With 3 options whose widest label
    // is 40, the hint width is (40 + 28) · 3 = 204.
    return QSize(int(std::ceil((widest + 2 * kPadding) * std::max<qsizetype>(1, m_options.size()))), kHeight);
}

void SegmentedControl::choose(int index)
{
    // Ignores −1 from segmentAt as well as the current choice, so the callback fires only on a
    // real change.
    if (index < 0 || index == m_current)
        return;
    setCurrent(index);
    if (m_onChosen)
        m_onChosen(index);
}

QColor SegmentedControl::thumbFill(bool dark)
{
    const QColor card = Theme::color(Adaptive::Card, dark);
    // In dark mode, white at alpha 26 is laid over the card colour to lift the thumb slightly.
    return dark ? Theme::over(QColor(255, 255, 255, 26), card) : card;
}

// ( [ thumb ]  two   three )   capsule tinted blue, thumb in the card colour
void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QColor track = Brand::blue();
    track.setAlphaF(float(kTrackTint));
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, track);
    if (m_options.isEmpty())
        return;
    const double segment = r.width() / m_options.size();
    // The thumb's value is in segments: mid-slide from 1 to 2 it reads 1.5, placing the thumb
    // halfway between those cells.
    const QRectF thumb(r.left() + m_thumb.value() * segment + kInset, r.top() + kInset, segment - 2 * kInset,
                       r.height() - 2 * kInset);
    QPainterPath thumbPath;
    thumbPath.addRoundedRect(thumb, thumb.height() / 2, thumb.height() / 2);
    // The chosen segment is a raised card with a control's edge, so which
    // one is chosen reads in either scheme (dark lifts the card a little).
    p.fillPath(thumbPath, thumbFill(Theme::isDark()));
    p.setPen(QPen(Theme::color(Adaptive::Edge), 1));
    p.drawPath(thumbPath);
    for (int i = 0; i < m_options.size(); ++i) {
        const QRectF cell(r.left() + i * segment + kInset, r.top(), segment - 2 * kInset, r.height());
        // A long word shrinks a little before it is cut.
        FitLabel::paintFitted(p, cell.adjusted(4, 0, -4, 0), labelFit(i), labelFont(),
                              i == m_current ? Theme::color(Adaptive::Ink) : Theme::color(Adaptive::InkSoft),
                              Qt::AlignCenter);
    }
    if (hasFocus()) {
        p.setPen(QPen(Theme::accent(Accent::Focus), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts only on a left release inside the control, so dragging off cancels the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        choose(segmentAt(event->position().x()));
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right-to-left layouts swap the directions. The clamp keeps the ends in range, and choose
    // then ignores the unchanged index.
    if (event->key() == Qt::Key_Left)
        choose(std::clamp(m_current + (rtl ? 1 : -1), 0, int(m_options.size()) - 1));
    else if (event->key() == Qt::Key_Right)
        choose(std::clamp(m_current + (rtl ? -1 : 1), 0, int(m_options.size()) - 1));
    else
        QWidget::keyPressEvent(event);
}
