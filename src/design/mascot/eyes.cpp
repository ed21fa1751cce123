/*
 * Draws the live robot's two eyes and, when scanning, a sweeping light band, all in the visor's
 * 600 x 740 design space. The look phase t picks each eye's offset and openness, then the mood
 * picks its shape. Each eye gets a blurred glow beneath it; the glow image and its bounds are
 * cached by shape, scale, turn, colour and ratio, so repeated frames only copy a pixmap.
 */
#include "design/mascot/eyes.h"

#include "design/painters/shadow.h"

#include <QtCore/QCache>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Smoothstep: eases from 0 to 1 with zero slope at both ends, e.g. 0.5 gives 0.5 and 0.25 gives
// 0.15625.
double smooth(double u)
{
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

double blink(double t, double centre)
{
    const double d = std::abs(t - centre);
    return d < 0.018 ? 1.0 - d / 0.018 : 0.0;
}

struct Box {
    double width;
    double height;
    double radius;
};

// Draws `path` (in the painter's current coordinates) through a blurred layer:
// the glow under each eye. The blurred layer depends on the shape, the
// painter's scale and turn, the colour and the ratio, not on where it goes, so
// it is made once and copied while the robot breathes or looks around; it is
// placed on whole device pixels (a blur of several pixels hides the half pixel).
void paintGlow(QPainter& painter, const QString& shape, const QPainterPath& path, const QPen& pen,
               const QBrush& brush, double blurUnits)
{
    const QTransform world = painter.worldTransform();
    // The turn and scale without the translation, so the same shape drawn anywhere shares one key
    // and one picture.
    const QTransform linear(world.m11(), world.m12(), world.m21(), world.m22(), 0, 0);
    // The area scale factor, turning the blur given in design units into logical pixels.
    const double scale = std::sqrt(std::abs(world.determinant()));
    const qreal dpr = Shadow::deviceRatio(painter);
    const double blurPx = blurUnits * scale;
    const QColor color = pen.style() == Qt::NoPen ? brush.color() : pen.color();
    const QString key = QStringLiteral("eye-glow|%1|%2,%3,%4,%5|%6|%7|%8|%9")
                            .arg(shape)
                            .arg(linear.m11(), 0, 'g', 6)
                            .arg(linear.m12(), 0, 'g', 6)
                            .arg(linear.m21(), 0, 'g', 6)
                            .arg(linear.m22(), 0, 'g', 6)
                            .arg(color.name(QColor::HexArgb))
                            .arg(pen.style() == Qt::NoPen ? 0.0 : pen.widthF())
                            .arg(blurUnits)
                            .arg(dpr);
    // Outlining a stroke costs more than the rest of a frame: its box is
    // remembered with the picture's key (the last few hundred: a blink
    // squeezes the eyes through many scales).
    static QCache<QString, QRectF> boxes(256);
    QRectF bounds;
    // The cached box is reused as-is; on a miss the stroke outline is built, mapped and padded by
    // twice the blur on each side so the fading edge is not cut off. The cache owns the inserted
    // rectangle.
    if (const QRectF* known = boxes.object(key)) {
        bounds = *known;
    } else {
        QPainterPathStroker stroker(pen);
        const QPainterPath outline = pen.style() == Qt::NoPen ? path : stroker.createStroke(path);
        bounds = linear.map(outline).boundingRect().adjusted(-2 * blurPx, -2 * blurPx, 2 * blurPx, 2 * blurPx);
        boxes.insert(key, new QRectF(bounds));
    }
    if (bounds.isEmpty())
        return;
    QPixmap glow;
    if (!QPixmapCache::find(key, &glow)) {
        // The shape is drawn in white so that the blur spreads coverage only; the real colour
        // comes after.
        QImage layer((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(dpr, dpr);
            p.translate(-bounds.topLeft());
            // Drawn with the translation-free transform, offset so the padded box starts at the
            // layer's corner.
            p.setTransform(linear, true);
            QPen shapePen = pen;
            shapePen.setColor(Qt::white);
            p.setPen(shapePen);
            p.setBrush(brush.style() == Qt::NoBrush ? QBrush() : QBrush(Qt::white));
            p.drawPath(path);
        }
        Shadow::blur(layer, blurPx * dpr);
        QPainter tint(&layer);
        // SourceIn keeps the blurred alpha and replaces the colour, so the halo's own alpha
        // multiplies the blur.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(layer.rect(), color);
        tint.end();
        glow = QPixmap::fromImage(std::move(layer));
        QPixmapCache::insert(key, glow);
    }
    // The painter's translation plus the box's corner; its position is rounded to whole device
    // pixels below while its size stays unrounded.
    const QPointF at = world.map(QPointF(0, 0)) + bounds.topLeft();
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.drawPixmap(QRectF(QPointF(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr), bounds.size()),
                       glow, QRectF(glow.rect()));
    painter.restore();
}

} // namespace

QColor Eyes::glow()
{
    return QColor(0x3F, 0xE0, 0xFF);
}

QPointF Eyes::look(double t)
{
    if (t < 0.35)
        return {0, 0};
    if (t < 0.42) {
        const double s = smooth((t - 0.35) / 0.07);
        return {-14 * s, 3 * s};
    }
    if (t < 0.55)
        return {-14, 3};
    if (t < 0.62) {
        const double s = smooth((t - 0.55) / 0.07);
        return {-14 + 26 * s, 3 - s};
    }
    if (t < 0.75)
        return {12, 2};
    if (t < 0.82) {
        const double s = smooth((t - 0.75) / 0.07);
        return {12 - 12 * s, 2 - 2 * s};
    }
    return {0, 0};
}

QPointF Eyes::offset(double t, EyeMood mood)
{
    switch (mood) {
    case EyeMood::Happy: return look(t);
    // Sweeps ±16 units sideways, three full swings per phase cycle.
    case EyeMood::Scanning: return {16 * std::sin(6 * std::numbers::pi * t), 0};
    case EyeMood::Surprised: return {0, -4};
    }
    return {};
}

double Eyes::openness(double t, EyeMood mood)
{
    if (mood == EyeMood::Surprised)
        return 1.0;
    // Blinks at 0.42 and 0.90; at a blink's centre the eyes drop to 0.1 open, and surprised eyes
    // never blink.
    return 1.0 - 0.9 * std::max(blink(t, 0.42), blink(t, 0.90));
}

double Eyes::scanBandX(double t)
{
    // The sine spans -1 to 1, so the edge runs 160 to 450, twice per cycle.
    return 160 + 145 * (1 + std::sin(4 * std::numbers::pi * t));
}

void Eyes::draw(QPainter& painter, const QSizeF& size, double t, EyeMood mood)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / kWidth, size.height() / kHeight);
    const QPointF d = offset(t, mood);
    const double o = openness(t, mood);
    const QColor full = glow();
    QColor halo = glow();

    for (const QPointF& centre : kCentres) {
        painter.save();
        painter.translate(centre + d);
        // Squashes the eye vertically about its own centre, which is how a blink is shown.
        painter.scale(1.0, o);
        if (mood == EyeMood::Happy) {
            QPainterPath arc(QPointF(-46, 15));
            arc.quadTo(QPointF(0, -34), QPointF(46, 15));
            // The halo alpha is set on each pass and becomes part of the glow's cache key through
            // the colour.
            halo.setAlphaF(0.55f);
            QPen glowPen(halo, 30, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            glowPen.setMiterLimit(10);
            // The glow goes first so the sharp stroke lies on top of it.
            paintGlow(painter, QStringLiteral("arc"), arc, glowPen, Qt::NoBrush, 12);
            QPen pen(full, 22, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(arc);
        } else {
            // Scanning eyes are a narrower, shorter rounded box than surprised ones.
            const Box box = mood == EyeMood::Scanning ? Box{44, 62, 22} : Box{54, 76, 27};
            QPainterPath shape;
            shape.addRoundedRect(QRectF(-box.width / 2, -box.height / 2, box.width, box.height), box.radius,
                                 box.radius);
            halo.setAlphaF(0.5f);
            paintGlow(painter, mood == EyeMood::Scanning ? QStringLiteral("scan") : QStringLiteral("wide"), shape, Qt::NoPen,
                      halo, 12);
            painter.fillPath(shape, full);
        }
        painter.restore();
    }

    if (mood == EyeMood::Scanning) {
        const double x = scanBandX(t);
        // Drawn after each eye's transform is undone, so the band ignores the eyes' offset and
        // blink and only keeps the view's scale.
        const QRectF band(x, 185, 60, 170);
        QLinearGradient gradient(band.topLeft(), band.topRight());
        QColor c = glow();
        c.setAlphaF(0.0f);
        gradient.setColorAt(0.0, c);
        c.setAlphaF(0.35f);
        gradient.setColorAt(0.5, c);
        c.setAlphaF(0.0f);
        gradient.setColorAt(1.0, c);
        painter.fillRect(band, gradient);
    }
    painter.restore();
}
