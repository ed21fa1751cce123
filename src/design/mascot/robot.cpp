#include "design/mascot/robot.h"

#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/resources.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString kPoses = QStringLiteral("Poses");

QColor shadowColor()
{
    QColor c = Brand::blue();
    c.setAlphaF(0.25f);
    return c;
}

// The picture in `rect`, its shadow (blue, radius 18, 12 below) beneath it.
void paintPicture(QPainter& painter, const QRectF& rect, const QString& name, double opacity)
{
    if (opacity <= 0.0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Both the picture at this size and its shadow are cached: the decoded
    // pose is asked for only to make one of them.
    const QPixmap pixmap = Resources::pixmap(name, kPoses, rect.size().toSize(), dpr);
    if (pixmap.isNull())
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    // Both are pictures with clear borders, so edge antialiasing adds nothing,
    // and a scaled copy with it (a hop, a pose growing) takes Qt's slowest path;
    // without it a smooth scaled copy is a few times faster than a plain one.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          painter.worldTransform().type() > QTransform::TxTranslate);
    Shadow::paintSilhouette(
        painter, rect.translated(0, 12), [&name] { return Resources::image(name, kPoses).value_or(QImage()); }, name,
        shadowColor(), 18);
    const QTransform world = painter.worldTransform();
    if (world.type() <= QTransform::TxTranslate) {
        // At rest or breathing the picture, made at this size, is copied as
        // it is, its corner on a whole device pixel: a copy stretched by a
        // fraction of a pixel is resampled, and Qt hands that to its helper threads.
        const QPointF corner = world.map(rect.topLeft()) * dpr;
        painter.setWorldTransform(QTransform());
        painter.drawPixmap(QPointF(std::round(corner.x()), std::round(corner.y())) / dpr, pixmap);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
    }
    painter.restore();
}

void scaleAbout(QPainter& painter, const QPointF& anchor, double scale)
{
    painter.translate(anchor);
    painter.scale(scale, scale);
    painter.translate(-anchor);
}

} // namespace

double RobotMotion::breathingOffset(double t, double amplitude)
{
    const double p = std::min(std::fmod(t, kBreathCycle) / kBreathCycle / 0.8, 1.0);
    return -(0.5 - 0.5 * std::cos(2 * std::numbers::pi * p)) * amplitude;
}

double RobotMotion::lookPhase(double t)
{
    const double cycles = t * 0.125;
    return cycles - std::floor(cycles);
}

double RobotPainter::heightFor(Pose pose, double width)
{
    // From the picture's header: a screen sizing its robot does not wait
    // for the picture's decode, which starts on a worker.
    const QSize size = Resources::size(Poses::rawValue(pose), kPoses);
    if (size.isEmpty())
        return width * Eyes::kHeight / Eyes::kWidth;
    return width * size.height() / size.width();
}

void RobotPainter::paint(QPainter& painter, const QRectF& rect, const RobotFrame& frame)
{
    painter.save();
    painter.translate(0, frame.offsetY);
    painter.setTransform(frame.hop.transformFor(rect), true);
    const double change = std::clamp(frame.change, 0.0, 1.0);
    if (frame.previous && change < 1.0)
        paintPicture(painter, rect, Poses::rawValue(*frame.previous), 1.0 - change);
    painter.save();
    if (!frame.reduceMotion && frame.previous) {
        // The new pose grows out of 90 % from the feet, overshooting with the spring.
        scaleAbout(painter, QPointF(rect.center().x(), rect.bottom()), 0.9 + 0.1 * frame.change);
    }
    paintPicture(painter, rect, Poses::rawValue(frame.pose), frame.previous ? change : 1.0);
    painter.restore();
    painter.restore();
}

double LiveRobotPainter::heightFor(double width)
{
    return width * Eyes::kHeight / Eyes::kWidth;
}

void LiveRobotPainter::paint(QPainter& painter, const QRectF& rect, const LiveRobotFrame& frame)
{
    painter.save();
    painter.translate(0, frame.offsetY);
    painter.setTransform(frame.hop.transformFor(rect), true);
    paintPicture(painter, rect, QStringLiteral("visor"), 1.0);
    const double change = std::clamp(frame.change, 0.0, 1.0);
    auto eyes = [&](EyeMood mood, double opacity) {
        if (opacity <= 0.0)
            return;
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        painter.translate(rect.topLeft());
        Eyes::draw(painter, rect.size(), frame.phase, mood);
        painter.restore();
    };
    if (frame.previous && change < 1.0)
        eyes(*frame.previous, 1.0 - change);
    eyes(frame.mood, frame.previous ? change : 1.0);
    painter.restore();
}

QRectF LiveRobotPainter::eyeArea(const QRectF& rect)
{
    // In the visor's units: both eyes at their farthest glance with their
    // glow (a happy arc's 30 wide stroke blurred by 12 reaches 85 sideways,
    // 49 up and 54 down), the scan band's sweep (160 to 510, 185 to 355),
    // and a little for the edges' smoothing.
    constexpr QRectF kArea(QPointF(156, 181), QPointF(514, 359));
    const double unit = rect.width() / Eyes::kWidth;
    return {rect.topLeft() + kArea.topLeft() * unit, kArea.size() * unit};
}
