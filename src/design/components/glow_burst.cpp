#include "design/components/glow_burst.h"

#include "design/tokens/brand.h"

#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

constexpr double kRingSeconds = 0.9;
constexpr double kSparkLife = 1.3;
constexpr int kSpriteSide = 64;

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

// A spark's halo: a disc of radius 2 blurred by 1, as a radial gradient of
// radius 3 units, drawn once per colour and scaled to each spark.
const QImage& haloSprite(int colour)
{
    static std::array<QImage, 5> sprites;
    QImage& sprite = sprites.at(std::size_t(colour));
    if (sprite.isNull()) {
        sprite = QImage(kSpriteSide, kSpriteSide, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor base = GlowBurst::palette(colour);
        QRadialGradient gradient(QPointF(kSpriteSide / 2.0, kSpriteSide / 2.0), kSpriteSide / 2.0);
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
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(QRectF(0, 0, kSpriteSide, kSpriteSide));
    }
    return sprite;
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

void GlowBurst::paint(QPainter& painter, const QSizeF& size, double t)
{
    const QPointF centre(size.width() / 2, size.height() / 2 + 10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Ring shape = ring(t);
    if (shape.opacity > 0) {
        QColor cyan = Brand::cyan();
        cyan.setAlphaF(float(shape.opacity));
        painter.setPen(QPen(cyan, shape.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, shape.radius, shape.radius);
    }
    painter.setPen(Qt::NoPen);
    for (const Spark& spark : sparks()) {
        const double u = (t - spark.delay) / kSparkLife;
        if (!(u > 0 && u < 1))
            continue;
        const double k = 1.0 - u;
        const double travel = spark.reach * easeOutCubic(u);
        const QPointF at(centre.x() + std::cos(spark.angle) * travel * 1.3,
                         centre.y() + std::sin(spark.angle) * travel * 0.55 - 24 * u);
        const double r = spark.size * (1 - 0.5 * u);
        // The halo: the sprite's 3 units are 3r here.
        painter.setOpacity(0.5 * k);
        painter.drawImage(QRectF(at.x() - 3 * r, at.y() - 3 * r, 6 * r, 6 * r), haloSprite(spark.colour));
        painter.setOpacity(k);
        painter.setBrush(palette(spark.colour));
        painter.drawEllipse(at, r / 2, r / 2);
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
