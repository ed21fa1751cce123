/*
 * Draws a fixed-size sunburst of a root node's slices with a centre disc on top, and turns pointer
 * moves and left clicks into hover, open and back requests. setRoot works out the slices again and
 * restarts the grow animation when the root's id changes after the first show; each animation step
 * repaints. paintEvent paints the rings live while they grow, or when there is no root, and
 * otherwise from a pixmap cached per root id, width, device ratio and theme. It then draws the
 * hover outline and the disc. The disc's text comes from discLines, and a hidden button mirrors
 * the disc's back click for assistive technology.
 */
#include "screens/lens/sunburst_chart.h"

#include "design/components/accessible_buttons.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/text.h"
#include "screens/lens/lens_rows.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kDiscShadowRadius = 10;
constexpr double kDiscShadowOpacity = 0.08;
// Vertical gap in pixels between the disc's name, size and back lines.
constexpr double kLineGap = 4;
// Space kept clear on each side of the disc's label: a disc 200 wide leaves 172 for text.
constexpr double kLabelInset = 14;

QFont nameFont() { return systemFont(13, QFont::DemiBold); }
QFont bytesFont() { return Font::geist(22, QFont::Bold); }
QFont backFont() { return systemFont(11); }

} // namespace

SunburstChart::SunburstChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"lens-chart"_s);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(kSide, kSide);
    // Every pixel is painted: the ground, the rings, the disc.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each step and the final value repaint, so paintEvent reads the new grow value; the last
    // repaint also lets painting move to the cached pixmap once running() reports false.
    m_grow.setOnStep([this] { update(); });
    m_grow.setOnFinished([this] { update(); });
    // The disc's "← back" for assistive technology: the chart paints it and
    // takes its clicks; Backspace and Escape are the keyboard's way back.
    m_backButton = new StandInButton(this);
    m_backButton->setObjectName(u"lens-chart-back"_s);
    m_backButton->setGeometry(disc().toAlignedRect());
    m_backButton->hide();
    connect(m_backButton, &QAbstractButton::clicked, this, [this] {
        if (m_back)
            m_back();
    });
}

void SunburstChart::setRoot(DiskNodePtr root)
{
    // Compares ids, with a null QUuid standing for no root, so setting the same root or one with
    // the same id does not replay the sweep; going from no root to a root counts as new.
    const bool newRoot = (m_root ? m_root->id() : QUuid()) != (root ? root->id() : QUuid());
    m_root = std::move(root);
    // The slices are worked out once per setRoot and shared by hit testing and painting; with no
    // root the list is empty, so nothing can be hit.
    m_slices = m_root ? Sunburst::slices(*m_root) : QList<Sunburst::Slice>{};
    setAccessibleName(summary());
    m_backButton->setAccessibleName(LensRows::Texts::back());
    m_backButton->setGeometry(disc().toAlignedRect());
    m_backButton->setVisible(hasBack());
    // Before the first show, showEvent runs the sweep instead, so a root set early is not animated
    // twice.
    if (newRoot && m_shown)
        sweep();
    update();
}

void SunburstChart::setCanGoBack(bool can)
{
    m_canGoBack = can;
    m_backButton->setVisible(hasBack());
}

QRectF SunburstChart::square() const
{
    // Centres the largest square that fits; at the fixed kSide by kSide size its offsets are zero.
    const double side = std::min(width(), height());
    return {(width() - side) / 2.0, (height() - side) / 2.0, side, side};
}

QRectF SunburstChart::disc() const
{
    const QRectF box = square();
    const double diameter = Sunburst::kDiscShare * box.width();
    return {box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter};
}

// Unlike showsBack, this also needs m_canGoBack and ignores hovering, so the button can be offered
// while the disc shows a hovered node instead of the back line.
bool SunburstChart::hasBack() const { return m_root && m_canGoBack && !LensRows::isHome(*m_root); }

// The painted line keeps to its own rule: a picked folder shows it too, though
// a click there changes nothing.
bool SunburstChart::showsBack() const { return !m_hovered && m_root && !LensRows::isHome(*m_root); }

QString SunburstChart::summary() const
{
    if (!m_root)
        return {};
    // Copies the children and sorts them largest first; stable_sort keeps children of equal size
    // in their listed order, and mid(0, 3) takes at most three.
    QList<DiskNodePtr> largest = m_root->children();
    std::stable_sort(largest.begin(), largest.end(),
                     [](const DiskNodePtr& a, const DiskNodePtr& b) { return a->bytes() > b->bytes(); });
    QStringList parts;
    for (const DiskNodePtr& node : largest.mid(0, 3))
        parts.append(QStringLiteral("%1 (%2)").arg(LensRows::shownName(*node), Text::bytes(node->bytes())));
    const QString head = LensRows::shownName(*m_root) + QStringLiteral(", ") + Text::bytes(m_root->bytes());
    // With no children, the summary is just the name and size.
    if (parts.isEmpty())
        return head;
    return head + Text::pick(": the largest are ", ": los más grandes son ") + parts.join(QStringLiteral(", "));
}

QStringList SunburstChart::discLines() const
{
    // The hovered node wins over the root, so the disc names whatever slice the pointer is on.
    const DiskNodePtr& shown = m_hovered ? m_hovered : m_root;
    if (!shown)
        return {};
    QStringList lines{LensRows::shownName(*shown), Text::bytes(shown->bytes())};
    // The back line is added only when nothing is hovered and the root is not the home folder,
    // making a third line that paintDisc checks for.
    if (showsBack())
        lines.append(LensRows::Texts::back());
    return lines;
}

void SunburstChart::sweep()
{
    // With reduced motion the rings appear fully grown at once, with no animation.
    if (MotionGate::instance().reduceMotion()) {
        m_grow.jump(1.0);
        return;
    }
    // Resets to 0 first, so a sweep that is already under way starts again from empty.
    m_grow.jump(0.0);
    m_grow.start(1.0, MotionGate::instance().gate(Motion::draw()));
}

void SunburstChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show sweeps; hiding and showing again keeps the rings as they are.
    if (!m_shown) {
        m_shown = true;
        sweep();
    }
}

void SunburstChart::setHovered(DiskNodePtr node)
{
    // Compares by id, yet the new pointer is stored even when the ids match, so a fresh node
    // object with the same id replaces the old one with no repaint or signal.
    const QUuid was = m_hovered ? m_hovered->id() : QUuid();
    const QUuid now = node ? node->id() : QUuid();
    m_hovered = std::move(node);
    if (was == now)
        return;
    // Counts only real changes of the hovered node, which is what hoverRepaints reports.
    ++m_hoverRepaints;
    update();
    emit hoveredChanged();
}

void SunburstChart::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF box = square();
    // Sunburst::hit returns the slice's node under the pointer, or null off the rings, which
    // clears the hover.
    setHovered(Sunburst::hit(event->position(), box.center(), Sunburst::rings(box.width()), m_slices));
}

void SunburstChart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(nullptr);
}

void SunburstChart::mouseReleaseEvent(QMouseEvent* event)
{
    // Ignores buttons other than the left one, and releases outside the widget, as after dragging
    // off it.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QRectF round = disc();
    const QPointF offset = event->position() - round.center();
    // Any release inside the disc's circle calls m_back, whatever hasBack says, and the rings are
    // not tested then.
    if (std::hypot(offset.x(), offset.y()) <= round.width() / 2) {
        if (m_back)
            m_back();
        return;
    }
    const QRectF box = square();
    const DiskNodePtr node = Sunburst::hit(event->position(), box.center(), Sunburst::rings(box.width()), m_slices);
    // A release between or outside the rings finds no node and does nothing.
    if (node && m_open)
        m_open(node);
}

//   ┌──────────── square ────────────┐
//   │   outer ring (grandchildren)   │
//   │    inner ring (children)       │
//   │        ( disc: name,           │
//   │          size, ← back )        │
//   └────────────────────────────────┘
// The chart paints its square in the ground, the colour its seams show. At
// rest the rings come from a pixmap; the outline and the disc go on top.
void SunburstChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = square();
    const double grow = m_grow.value();
    const QColor ground = Theme::color(Adaptive::Ground);
    // While growing, the rings are painted live at the current fraction through m_raster; with no
    // root, m_slices is empty.
    if (m_grow.running() || !m_root) {
        Sunburst::paintRings(painter, box, m_slices, grow, &m_raster);
    } else {
        const qreal ratio = Shadow::deviceRatio(painter);
        // A change in any part of the key rebuilds the pixmap; its size is in device pixels, so a
        // 440 square at ratio 2 gives 880 by 880.
        const QString key = m_root->id().toString() + u'/' + QString::number(box.width()) + u'/' +
                            QString::number(ratio) + u'/' + QString::number(int(Theme::isDark()));
        if (key != m_cacheKey) {
            QPixmap pixmap((box.size() * ratio).toSize());
            pixmap.setDevicePixelRatio(ratio);
            // Opaque, so the rest frame copies it instead of blending it.
            pixmap.fill(ground);
            QPainter cache(&pixmap);
            // Painted fully grown at the origin; drawPixmap below puts it back at the square's
            // top-left.
            Sunburst::paintRings(cache, QRectF(QPointF(0, 0), box.size()), m_slices, 1.0);
            cache.end();
            m_cache = pixmap;
            m_cacheKey = key;
        }
        painter.drawPixmap(box.topLeft(), m_cache);
    }
    // The outline and disc are painted every frame over the rings, so a hover change never
    // invalidates the cache.
    Sunburst::paintOutline(painter, box, m_slices, m_hovered ? m_hovered->id() : QUuid(), grow);
    paintDisc(painter);
}

void SunburstChart::paintDisc(QPainter& painter) const
{
    const QRectF round = disc();
    QColor shadow = Brand::navy();
    shadow.setAlphaF(static_cast<float>(kDiscShadowOpacity));
    // The shadow goes down before the disc, so the filled disc covers all but its rim.
    Shadow::paintRoundedRect(painter, round, round.width() / 2, shadow, kDiscShadowRadius);
    // save and restore bracket the antialiasing, pen, brush and font changes; both ways out of the
    // method restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(Adaptive::Card));
    painter.drawEllipse(round);

    const QStringList lines = discLines();
    if (lines.isEmpty()) {
        painter.restore();
        return;
    }
    // The label is framed to the disc's square; its width at mid-height is
    // the disc's, so an inset keeps long names off the rim.
    const double width = round.width() - 2 * kLabelInset;
    const FitResult name = fitText(lines[0], nameFont(), width, 1.0, 2);
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF bytesMetrics(bytesFont());
    const QFontMetricsF backMetrics(backFont());
    // The text block's height adds up its lines: for example, two name lines of 17 give 34, plus 4
    // and a size line of 28 make 66, and a back line adds 4 and 14 for 84.
    const double nameHeight = nameMetrics.height() * static_cast<double>(name.lines.size());
    double height = nameHeight + kLineGap + bytesMetrics.height();
    if (lines.size() > 2)
        height += kLineGap + backMetrics.height();
    // Starts half the block above the disc's centre, so the block is centred vertically whether or
    // not it has the back line.
    double y = round.center().y() - height / 2;
    const double left = round.center().x() - width / 2;
    FitLabel::paintFitted(painter, QRectF(left, y, width, nameHeight), name, nameFont(),
                          Theme::color(Adaptive::Ink), Qt::AlignHCenter | Qt::AlignVCenter);
    y += nameHeight + kLineGap;
    painter.setFont(bytesFont());
    painter.setPen(Theme::accent(Accent::Blue));
    painter.drawText(QRectF(left, y, width, bytesMetrics.height()), Qt::AlignCenter,
                     bytesMetrics.elidedText(lines[1], Qt::ElideRight, width));
    y += bytesMetrics.height() + kLineGap;
    if (lines.size() > 2) {
        painter.setFont(backFont());
        painter.setPen(Theme::color(Adaptive::InkSoft));
        painter.drawText(QRectF(left, y, width, backMetrics.height()), Qt::AlignCenter, lines[2]);
    }
    painter.restore();
}
