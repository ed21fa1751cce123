/*
 * Draws an animated gradient backdrop and the header that sits on it. The still part, two
 * gradients clipped to a rounded shape, and one sprite per bubble radius are rendered into
 * QPixmapCache, and each paint copies them, with bubbles drifting on a 14-second loop computed
 * from a time in seconds. While shown, the backdrop follows AmbientClock ticks, works out which
 * sprite rectangles moved, and repaints only those. It is also a ShadowCaster. The header places
 * it behind a white title, a subtitle and an optional accessory on the left, with a robot on the
 * right.
 */
#include "design/components/world_header.h"

#include "design/components/chips.h"
#include "design/components/robot_slot.h"
#include "design/mascot/robot_view.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/tone.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// x and y are fractions of the backdrop's width and height, r is a fraction of its shorter side,
// and phase is a fraction of the loop.
struct BubbleSpec {
    double x, y, r, phase;
};

// Different phases put each bubble at a different point of its loop at the same moment.
constexpr BubbleSpec kBubbles[] = {
    {0.10, 0.75, 0.09, 0.00}, {0.32, 0.28, 0.05, 0.30}, {0.55, 0.85, 0.07, 0.60},
    {0.44, 0.12, 0.035, 0.15}, {0.07, 0.20, 0.045, 0.80}, {0.70, 0.55, 0.03, 0.45},
};

// The two gradients, clipped to the rounded shape, drawn once per size.
QPixmap ground(const QSizeF& size, const World& world, double corner, qreal dpr)
{
    // The key holds everything that changes the picture, so a new size, pair of colours, corner or
    // display ratio renders a new pixmap; an evicted entry is simply drawn again.
    const QString key = QStringLiteral("backdrop|%1x%2|%3|%4|%5|%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(world.colors[0].name(), world.colors[1].name())
                            .arg(corner)
                            .arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Square corners cover every pixel: an opaque picture is copied, not blended.
    QImage image((size * dpr).toSize(), corner > 0 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), size);
        QPainterPath shape;
        shape.addRoundedRect(r, corner, corner);
        QLinearGradient linear(r.topLeft(), r.bottomRight());
        linear.setColorAt(0, world.colors[0]);
        linear.setColorAt(1, world.colors[1]);
        // White at 0.28 from radius 10 out to clear at 420, near the top right.
        const QPointF centre(r.width() * 0.82, r.height() * 0.2);
        QRadialGradient glow(centre, 420);
        const QColor heart = QColor::fromRgbF(1, 1, 1, static_cast<float>(WorldBackdrop::kGlowPeak));
        glow.setColorAt(0, heart);
        glow.setColorAt(10.0 / 420.0, heart);
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        PictureCache::inBands(p, r, [&] {
            p.fillPath(shape, linear);
            p.fillPath(shape, glow);
        });
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Where `b`'s sprite (`side` device pixels square) goes in a backdrop at
// `origin`: on whole device pixels, so the sprite is copied, not resampled.
QRectF spriteRect(const QPointF& origin, const WorldBackdrop::Bubble& b, int side, qreal dpr)
{
    // half is the sprite's half side in logical pixels, and the corner snaps to whole device
    // pixels: at dpr 2, x 10.3 becomes 20.6, rounds to 21 and gives 10.5.
    const double half = side / dpr / 2;
    const QPointF at = origin + b.centre - QPointF(half, half);
    return {QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr), QSizeF(side / dpr, side / dpr)};
}

int spriteSide(double radius, qreal dpr)
{
    // Rounds up so the sprite is never smaller than the bubble: radius 7.3 at dpr 2 gives 29.2, so
    // 30 device pixels.
    return static_cast<int>(std::ceil(2 * radius * dpr));
}

// One bubble, drawn once per radius: a blit costs far less than filling
// the radial gradient afresh on every frame.
QPixmap bubble(double radius, qreal dpr)
{
    // Radii are keyed to two decimals, so radii that differ by less than that share one sprite.
    const QString key = QStringLiteral("bubble|%1|%2").arg(radius, 0, 'f', 2).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const int side = spriteSide(radius, dpr);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Centred in the sprite's logical size, which the ceil may make slightly larger than the
        // diameter.
        const QPointF c(side / dpr / 2, side / dpr / 2);
        QRadialGradient fill(c, radius);
        fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, static_cast<float>(WorldBackdrop::kBubblePeak)));
        // Fades from the peak white at the centre to alpha 8 of 255 at the rim, not to fully
        // clear.
        fill.setColorAt(1, QColor(255, 255, 255, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(c, radius, radius);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

WorldBackdrop::WorldBackdrop(const World& world, double corner, QWidget* parent)
    : QWidget(parent), m_world(world), m_corner(corner), m_time(AmbientClock::instance().now())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&AmbientClock::instance(), &AmbientClock::tick, this, &WorldBackdrop::onTick);
}

QList<WorldBackdrop::Bubble> WorldBackdrop::bubbles(const QSizeF& size, double seconds)
{
    const double w = size.width();
    const double h = size.height();
    const double s = std::min(w, h);
    QList<Bubble> out;
    out.reserve(6);
    for (const BubbleSpec& b : kBubbles) {
        // seconds/14 plus the phase is the fraction of the loop; the bubble swings 1.5% of the
        // width by sine and 3% of the height by cosine, tracing an ellipse.
        const double theta = 2 * std::numbers::pi * (seconds / 14.0 + b.phase);
        // The radius is 1.6 times r of the shorter side: in a 600×300 header the first bubble gets
        // 300 × 0.09 × 1.6 = 43.2 px.
        out.append({QPointF(w * (b.x + 0.015 * std::sin(theta)), h * (b.y + 0.03 * std::cos(theta))), s * b.r * 1.6});
    }
    return out;
}

void WorldBackdrop::paint(QPainter& p, const QRectF& rect, const World& world, double corner, double seconds)
{
    // Returns before the caches are touched, so no zero-sized image is ever made.
    if (rect.isEmpty())
        return;
    const qreal dpr = Shadow::deviceRatio(p);
    const QPixmap still = ground(rect.size(), world, corner, dpr);
    struct Sprite {
        QPointF at;
        QPixmap pixmap;
    };
    QList<Sprite> sprites;
    const QList<Bubble> all = bubbles(rect.size(), seconds);
    for (const Bubble& b : all)
        sprites.append({spriteRect(rect.topLeft(), b, spriteSide(b.radius, dpr), dpr).topLeft(), bubble(b.radius, dpr)});
    // An antialiased clip costs more than the bubbles: clip only when one
    // reaches past the edges or into a rounded corner.
    const QRectF inner = rect.adjusted(corner, 0, -corner, 0);
    const QRectF tall = rect.adjusted(0, corner, 0, -corner);
    const bool clip = std::any_of(all.cbegin(), all.cend(), [&](const Bubble& b) {
        const QPointF c = rect.topLeft() + b.centre;
        const QRectF box(c.x() - b.radius, c.y() - b.radius, 2 * b.radius, 2 * b.radius);
        return !(inner.contains(box) || tall.contains(box));
    });
    PictureCache::forEachClipRect(p, [&] {
        // save and restore bracket each pass, so the clip path set inside never reaches a later
        // pass or the caller.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPixmap(rect.topLeft(), still);
        if (clip) {
            QPainterPath shape;
            shape.addRoundedRect(rect, corner, corner);
            p.setClipPath(shape, Qt::IntersectClip);
        }
        // Sprites outside the clip bounds, or outside rect when nothing clips, are skipped.
        const QRectF area = p.hasClipping() ? p.clipBoundingRect() : rect;
        for (const Sprite& sprite : sprites) {
            if (area.intersects(QRectF(sprite.at, sprite.pixmap.deviceIndependentSize())))
                p.drawPixmap(sprite.at, sprite.pixmap);
        }
        // The wash is only drawn for worlds that need darkening to reach the contrast target;
        // textShade returns 0 for the rest.
        if (const double shade = textShade(world); shade > 0) {
            QColor navy = Brand::navy();
            navy.setAlphaF(static_cast<float>(shade));
            // Horizontal, from the left edge across kShadeFade of the width: navy at the computed
            // alpha up to kShadeHold, then fading to clear.
            QLinearGradient wash(rect.topLeft(), QPointF(rect.left() + rect.width() * kShadeFade, rect.top()));
            wash.setColorAt(0, navy);
            wash.setColorAt(kShadeHold / kShadeFade, navy);
            navy.setAlphaF(0);
            wash.setColorAt(1, navy);
            QPainterPath shape;
            shape.addRoundedRect(rect, corner, corner);
            p.fillPath(shape, wash);
        }
        p.restore();
    });
}

QColor WorldBackdrop::backing()
{
    QColor navy = Brand::navy();
    navy.setAlphaF(0.7f);
    return navy;
}

double WorldBackdrop::textShade(const World& world)
{
    // The lightest the leading side gets: the gradient at most this far
    // along (its diagonal meets the text column's end there in a wide
    // header), under the glow's reach and a bubble's white heart.
    constexpr double kAlong = 0.62;
    constexpr double kGlow = 0.14;
    constexpr double kBubble = kBubblePeak;
    constexpr double kTarget = 4.6; // 4.5 with a margin
    const QColor& from = world.colors[0];
    const QColor& to = world.colors[1];
    // The diagonal gradient's colour 62% of the way from the first colour to the second.
    const QColor along = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * float(kAlong),
                                          from.greenF() + (to.greenF() - from.greenF()) * float(kAlong),
                                          from.blueF() + (to.blueF() - from.blueF()) * float(kAlong));
    const auto white = [](double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); };
    // lit is the lightest ground under the text: along, with the glow's white at 0.14 and a
    // bubble's peak white laid over it; darker is the same stack over the gradient's starting
    // colour.
    const QColor lit = Theme::over(white(kBubble), Theme::over(white(kGlow), along));
    const QColor darker = Theme::over(white(kBubble), Theme::over(white(kGlow), from));
    // Tries navy alphas from 0 to 1 in steps of 0.02 and returns the first at which both texts
    // reach 4.6:1 on both grounds; if none does, it returns full navy.
    for (int step = 0; step <= 50; ++step) {
        const double shade = step / 50.0;
        QColor navy = Brand::navy();
        navy.setAlphaF(static_cast<float>(shade));
        bool reads = true;
        for (const QColor& under : {lit, darker}) {
            const QColor ground = Theme::over(navy, under);
            // The subtitle's white at 0.9, and a pill's white on its capsule.
            reads = reads && Theme::contrast(Theme::over(white(0.9), ground), ground) >= kTarget
                    && Theme::contrast(Qt::white, Theme::over(WorldPill::styleFor().fill, ground)) >= kTarget;
        }
        if (reads)
            return shade;
    }
    return 1.0;
}

QRegion WorldBackdrop::changed(const QRectF& rect, double before, double after, qreal dpr)
{
    // Both times yield the same bubbles in the same order, so index i is one bubble before and
    // after.
    const QList<Bubble> was = bubbles(rect.size(), before);
    const QList<Bubble> is = bubbles(rect.size(), after);
    QRegion region;
    for (qsizetype i = 0; i < is.size(); ++i) {
        const int side = spriteSide(is[i].radius, dpr);
        const QRectF from = spriteRect(rect.topLeft(), was[i], side, dpr);
        const QRectF to = spriteRect(rect.topLeft(), is[i], side, dpr);
        // A bubble whose snapped rectangle stayed put adds nothing; one that moved adds the union
        // of its old and new rectangles, clearing the old spot and drawing the new one.
        if (from != to)
            region += from.toAlignedRect().united(to.toAlignedRect());
    }
    // Clipped to the backdrop, since bubbles can reach past its edges.
    return region & rect.toAlignedRect();
}

QList<ShadowCaster::Cast> WorldBackdrop::shadows() const
{
    QColor c = m_world.colors[0];
    c.setAlphaF(0.35f);
    // One shadow shaped like the backdrop, with its corner, in the first world colour at 35%, blur
    // 30, 18 px down.
    return {{QRectF(rect()), m_corner, c, 30, QPointF(0, 18)}};
}

void WorldBackdrop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_world, m_corner, m_time);
}


void WorldBackdrop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // When hold(true) returns true, m_time catches up to the clock, so the bubbles resume at the
    // present time.
    if (m_lease.hold(true))
        m_time = AmbientClock::instance().now();
}

void WorldBackdrop::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // With the lease released, onTick ignores ticks while the backdrop is hidden.
    m_lease.hold(false);
}

void WorldBackdrop::onTick(double seconds)
{
    // No work while hidden or while MotionGate turns ambient motion off.
    if (!m_lease.held() || !MotionGate::instance().ambient())
        return;
    // A tick in the same slow step as the last frame is dropped.
    if (AmbientClock::sameSlowStep(seconds, m_time))
        return;
    // The region is worked out before m_time moves on, because it needs both the old time and the
    // new one.
    const QRegion moved = changed(QRectF(rect()), m_time, seconds, devicePixelRatioF());
    m_time = seconds;
    // Time still moves on when no sprite crossed a device pixel; positions come from absolute
    // time, so nothing piles up.
    if (moved.isEmpty())
        return;
    // Counts only the repaints actually requested.
    ++m_frames;
    update(moved);
}

WorldHeader::WorldHeader(const World& world, const QString& title, const QString& subtitle, std::optional<Pose> pose,
                         double robotWidth, QWidget* accessory, QWidget* parent)
    : QWidget(parent), m_world(world)
{
    setMinimumHeight(kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The backdrop is a child outside the layout, lowered beneath the contents; resizeEvent keeps
    // it the size of the header.
    m_backdrop = new WorldBackdrop(world, 28, this);
    m_backdrop->lower();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    // 34 px in from the leading edge, with 30 px above and below.
    column->setContentsMargins(34, 30, 0, 30);
    column->setSpacing(10);
    m_title = new QLabel(title);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(Font::geist(38, QFont::Bold));
    paintInTone(m_title, Tone::fixed(Qt::white));
    m_subtitle = new QLabel(subtitle);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setMaximumWidth(kSubtitleWidth);
    QFont body = font();
    body.setPixelSize(15);
    body.setWeight(QFont::Normal);
    m_subtitle->setFont(body);
    paintInTone(m_subtitle, Tone::fixed(Qt::white).withAlpha(0.9));
    // The column sits centred in the header's height, its lines together.
    column->addStretch(1);
    column->addWidget(m_title);
    // At most 460 wide, from the leading edge: a box whose stretch takes the rest.
    auto* subtitleBox = new QHBoxLayout;
    subtitleBox->setSpacing(0);
    subtitleBox->addWidget(m_subtitle, 1);
    subtitleBox->addStretch(0);
    column->addLayout(subtitleBox);
    if (accessory) {
        // Made a child at once: shown while it had no parent, it would be
        // made a window of its own for a moment (a trip to the display).
        m_accessoryBox = new QWidget(this);
        auto* box = new QVBoxLayout(m_accessoryBox);
        box->setContentsMargins(0, 6, 0, 0);
        box->setSpacing(0);
        box->addWidget(accessory, 0, Qt::AlignLeft);
        column->addWidget(m_accessoryBox, 0, Qt::AlignLeft);
        // The box matches the accessory's hidden state now, and the event filter keeps it matching
        // later, so a hidden accessory leaves no 6 px gap.
        m_accessoryBox->setVisible(!accessory->isHidden());
        accessory->installEventFilter(this);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    // A 20 px gap, then a spacer with no stretch: the column's stretch of 1 takes the free width,
    // keeping the robot at the right with 28 px after it.
    row->addSpacing(20);
    row->addStretch(0);
    // With no pose given, the robot takes the world's own pose; setPose follows the same rule
    // later.
    auto* slot = new RobotSlot(pose.value_or(world.pose), robotWidth, 6.0);
    m_robot = slot->robot();
    row->addWidget(slot, 0, Qt::AlignVCenter);
    row->addSpacing(28);
}

void WorldHeader::setPose(std::optional<Pose> pose)
{
    m_robot->setPose(pose.value_or(m_world.pose));
}

int WorldHeader::heightForWidth(int width) const
{
    // The layout's height for this width, but never less than kMinHeight.
    return std::max(kMinHeight, QWidget::heightForWidth(width));
}

bool WorldHeader::eventFilter(QObject* watched, QEvent* event)
{
    // ShowToParent and HideToParent arrive when the accessory is shown or hidden explicitly, so
    // the box mirrors that.
    if (m_accessoryBox && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        m_accessoryBox->setVisible(!static_cast<QWidget*>(watched)->isHidden());
    return QWidget::eventFilter(watched, event);
}

void WorldHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_backdrop->setGeometry(rect());
    // After the backdrop takes its new size, its shadow host repaints the area around the new
    // rectangle.
    ShadowCaster::shadowChanged(m_backdrop);
}
