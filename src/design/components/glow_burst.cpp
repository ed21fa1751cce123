#include "design/components/glow_burst.h"

#include "design/tokens/brand.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace {

constexpr double kRingSeconds = 0.9;
constexpr double kSparkLife = 1.3;

// One step of xorshift64*, as a number in [0, 1).
double draw(quint64& s)
{
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    const quint64 r = s * 0x2545F4914F6CDD1DULL;
    return double(r >> 11) * 0x1.0p-53;
}

double easeOutCubic(double p)
{
    const double k = 1.0 - p;
    return 1.0 - k * k * k;
}

// Sprites are made at the size they land on the device and drawn without
// any scaling: an image blended as is costs a copy, where a scaled one (or a
// rasterised disc, or a stroked ring) goes through the span painter, which
// hands large shapes to worker threads on every frame.
enum class SpriteKind : quint8 { Halo, Core };
// Steps of a quarter device pixel: a spark shrinks smoothly enough.
constexpr double kSizeSteps = 4;
// Far more than a burst needs at any ratio; the cache starts afresh beyond it.
constexpr qsizetype kMaxSprites = 4096;

// A spark's halo is a disc of radius 2 blurred by 1: a radial gradient of
// radius 3 units. Its core is a plain disc of 1 unit. `diameter` is in device
// pixels; the image says `scale` pixels per unit.
QImage makeSprite(SpriteKind kind, int colour, double diameter, double scale)
{
    const int side = kind == SpriteKind::Halo ? std::max(1, int(std::lround(diameter))) : int(std::ceil(diameter)) + 2;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor base = GlowBurst::palette(colour);
    const QPointF centre(side / 2.0, side / 2.0);
    if (kind == SpriteKind::Halo) {
        QRadialGradient gradient(centre, side / 2.0);
        auto at = [&](double alpha) {
            QColor c = base;
            c.setAlphaF(float(alpha));
            return c;
        };
        gradient.setColorAt(0.0, at(1.0));
        gradient.setColorAt(1.0 / 6.0, at(0.97));
        gradient.setColorAt(1.0 / 3.0, at(0.85));
        gradient.setColorAt(2.0 / 3.0, at(0.42));
        gradient.setColorAt(5.0 / 6.0, at(0.12));
        gradient.setColorAt(1.0, at(0.0));
        p.setBrush(gradient);
        p.drawEllipse(QRectF(0, 0, side, side));
    } else {
        p.setBrush(base);
        p.drawEllipse(centre, diameter / 2, diameter / 2);
    }
    p.end();
    sprite.setDevicePixelRatio(scale);
    return sprite;
}

// The sprite of `kind` and `colour` that is `diameter` logical units across at
// `scale` device pixels per unit, made on first use.
const QImage& sprite(SpriteKind kind, int colour, double diameter, double scale)
{
    static QHash<quint64, QImage> sprites;
    const quint64 steps = quint64(std::clamp(std::lround(diameter * scale * kSizeSteps), 1L, 0xFFFFFL));
    const quint64 scaleKey = quint64(std::clamp(std::lround(scale * 64), 1L, 0xFFFFL));
    const quint64 key = (quint64(kind) << 60) | (quint64(colour & 0xF) << 56) | (scaleKey << 24) | steps;
    auto found = sprites.constFind(key);
    if (found != sprites.constEnd())
        return *found;
    if (sprites.size() >= kMaxSprites)
        sprites.clear();
    return *sprites.insert(key, makeSprite(kind, colour, double(steps) / kSizeSteps, scale));
}

// Draws `image` centred on `at`, unscaled on the device.
void drawCentred(QPainter& painter, const QPointF& at, const QImage& image)
{
    const double scale = image.devicePixelRatio();
    painter.drawImage(QPointF(at.x() - image.width() / scale / 2, at.y() - image.height() / scale / 2), image);
}

} // namespace

const std::array<GlowBurst::Spark, GlowBurst::kSparkCount>& GlowBurst::sparks()
{
    static const std::array<Spark, kSparkCount> table = [] {
        std::array<Spark, kSparkCount> made{};
        for (int i = 0; i < kSparkCount; ++i) {
            quint64 s = quint64(i + 1) * 0x9E3779B97F4A7C15ULL;
            const double u1 = draw(s);
            const double u2 = draw(s);
            const double u3 = draw(s);
            const double u4 = draw(s);
            const double u5 = draw(s);
            made.at(std::size_t(i)) = Spark{2 * u1 * std::numbers::pi, u2 * 120 + 90, u3 * 3.5 + 2,
                                            int(u4 * 5) % 5, u5 * 0.18};
        }
        return made;
    }();
    return table;
}

QColor GlowBurst::palette(int index)
{
    switch (index) {
    case 1:
        return Brand::cyan();
    case 2:
        return QColor::fromRgbF(143.0f / 255.0f, 230.0f / 255.0f, 1.0f);
    case 3:
        return Brand::blue();
    case 4:
        return Brand::gold();
    default:
        return Qt::white;
    }
}

GlowBurst::Ring GlowBurst::ring(double t)
{
    const double p = std::clamp(t / kRingSeconds, 0.0, 1.0);
    const double k = 1.0 - p;
    return Ring{40 + 88 * easeOutCubic(p), 1 + 6 * k, 0.45 * k};
}

namespace {

// The ring's centre in a canvas of `size`: 10 below the middle.
QPointF ringCentre(const QSizeF& size) { return {size.width() / 2, size.height() / 2 + 10}; }

} // namespace

QRectF GlowBurst::ringArea(const QSizeF& size)
{
    // The stroke's outer edge reaches farthest near the end: the radius
    // nears 128 while the width thins to 1 (at most 128.7 in all); a pixel
    // more for the antialiased edge.
    constexpr double kReach = 130;
    const QPointF centre = ringCentre(size);
    return {centre.x() - kReach, centre.y() - kReach, 2 * kReach, 2 * kReach};
}

void GlowBurst::paint(QPainter& painter, const QSizeF& size, double t)
{
    const QPointF centre = ringCentre(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The sprites are at device size: no filtering, so the fast blend applies.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setPen(Qt::NoPen);
    const Ring shape = ring(t);
    if (shape.opacity > 0 && shape.width > 0) {
        // The stroke as the band between two circles: the same pixels as a
        // pen of that width, without the stroker's work.
        QColor cyan = Brand::cyan();
        cyan.setAlphaF(float(shape.opacity));
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        const double outer = shape.radius + shape.width / 2;
        const double inner = std::max(0.0, shape.radius - shape.width / 2);
        band.addEllipse(centre, outer, outer);
        band.addEllipse(centre, inner, inner);
        painter.fillPath(band, cyan);
    }
    const double scale = std::max(0.01, std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12()));
    for (const Spark& spark : sparks()) {
        const double u = (t - spark.delay) / kSparkLife;
        if (!(u > 0 && u < 1))
            continue;
        const double k = 1.0 - u;
        const double travel = spark.reach * easeOutCubic(u);
        const QPointF at(centre.x() + std::cos(spark.angle) * travel * 1.3,
                         centre.y() + std::sin(spark.angle) * travel * 0.55 - 24 * u);
        const double r = spark.size * (1 - 0.5 * u);
        // The halo's 3 units are 3r here; the core is r across.
        painter.setOpacity(0.5 * k);
        drawCentred(painter, at, sprite(SpriteKind::Halo, spark.colour, 6 * r, scale));
        painter.setOpacity(k);
        drawCentred(painter, at, sprite(SpriteKind::Core, spark.colour, r, scale));
    }
    painter.restore();
}

GlowBurst::GlowBurst(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    m_timeline.setOnStep([this] {
        ++m_frames;
        update();
    });
}

void GlowBurst::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per life: showing the sheet again makes a new burst.
    if (std::exchange(m_started, true))
        return;
    m_timeline.play({{kDurationMs, [this] {
                          m_finished = true;
                          m_timeline.stop();
                          update();
                      }}});
}

void GlowBurst::paintEvent(QPaintEvent*)
{
    if (m_finished || !m_timeline.running())
        return;
    QPainter painter(this);
    paint(painter, QSizeF(size()), double(m_timeline.elapsedMs()) / 1000.0);
}
