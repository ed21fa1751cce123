/*
 * Draws a circular progress ring: a plain track circle under a gradient arc that starts at twelve
 * o'clock and runs clockwise. The fraction is an animated value whose steps repaint the widget;
 * setFraction moves it, jumping at once when the change is under a device pixel. The static paint,
 * paintTrack and paintArc draw the same ring on any painter. In the widget, the surface, track and
 * optional middle drawing are cached in a pixmap keyed on everything that shapes them, so an
 * animation frame redraws only the arc over it.
 */
#include "design/components/progress_ring.h"

#include "design/motion/motion_gate.h"

#include <QtGui/QConicalGradient>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The colour `at` (0 to 1) of the way round the stops.
QColor colourAt(const QList<QColor>& colors, double at)
{
    if (colors.isEmpty())
        return Qt::transparent;
    if (colors.size() == 1)
        return colors.first();
    // With 3 colours and `at` 0.75: pos 1.5, i 1, t 0.5, halfway between the second and third. At
    // 1.0, pos 2 is capped to i 1 with t 1, giving the last colour.
    const double pos = std::clamp(at, 0.0, 1.0) * double(colors.size() - 1);
    const int i = std::min(int(pos), int(colors.size()) - 2);
    const double t = pos - i;
    const QColor& a = colors.at(i);
    const QColor& b = colors.at(i + 1);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

ProgressRing::ProgressRing(double fraction, double lineWidth, QList<QColor> colors, QColor track, QWidget* parent)
    : QWidget(parent), m_fraction(clamped(fraction)), m_lineWidth(lineWidth), m_colors(std::move(colors)),
      m_track(std::move(track))
{
    m_fraction.setOnStep([this] { update(); });
}

double ProgressRing::clamped(double fraction)
{
    // std::clamp passes NaN through unchanged, so it is caught first. The floor of 0.001 keeps the
    // arc non-empty: drawArc then spans lround(5.76) = 6 sixteenths of a degree.
    if (std::isnan(fraction))
        return 0.001;
    return std::clamp(fraction, 0.001, 1.0);
}

void ProgressRing::setFraction(double fraction, Anim anim)
{
    const double f = clamped(fraction);
    if (f == m_fraction.target() && !m_fraction.running())
        return;
    // A change that moves the arc's end by less than a device pixel lands at
    // once: a live gauge's small wobble never runs the animation.
    const double arc = std::numbers::pi * std::max(0.0, std::min(width(), height()) - m_lineWidth) * devicePixelRatioF();
    if (std::abs(f - m_fraction.value()) * arc < 1.0)
        anim = Anim::Instant;
    m_fraction.moveTo(f, MotionGate::instance().gate(Motion::draw(), MotionGate::Change::Kept), anim);
}

void ProgressRing::setColors(QList<QColor> colors, QColor track)
{
    if (colors == m_colors && track == m_track)
        return;
    m_colors = std::move(colors);
    m_track = std::move(track);
    update();
}

namespace {

// The square the ring's line runs through the middle of; empty when the line
// would fill it.
QRectF lineBox(const QRectF& rect, double lineWidth)
{
    const double side = std::min(rect.width(), rect.height());
    // A line as wide as the square would fill it, so nothing is drawn.
    if (side <= lineWidth)
        return {};
    // Inset by half the line so the stroke's outer edge touches the square: a 100×80 rect with an
    // 8 px line gives a centred 72×72 box.
    return {rect.center().x() - side / 2 + lineWidth / 2, rect.center().y() - side / 2 + lineWidth / 2,
            side - lineWidth, side - lineWidth};
}

} // namespace

void ProgressRing::paint(QPainter& p, const QRectF& rect, double fraction, double lineWidth, const QList<QColor>& colors,
                         const QColor& track)
{
    paintTrack(p, rect, lineWidth, track);
    paintArc(p, rect, fraction, lineWidth, colors);
}

void ProgressRing::paintTrack(QPainter& p, const QRectF& rect, double lineWidth, const QColor& track)
{
    const QRectF box = lineBox(rect, lineWidth);
    if (box.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(track, lineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(box);
    p.restore();
}

//        12
//     .--*--.      the arc starts at the top and runs clockwise;
//    |       |     the conical gradient is mirrored so that its stops
//     '-----'      run the same way
void ProgressRing::paintArc(QPainter& p, const QRectF& rect, double fraction, double lineWidth,
                            const QList<QColor>& colors)
{
    const QRectF box = lineBox(rect, lineWidth);
    if (box.isEmpty())
        return;
    const double f = clamped(fraction);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);

    // Mirrored left to right about the centre: Qt's counter-clockwise angles
    // now run clockwise, and 90° is still twelve o'clock.
    const QPointF c = box.center();
    p.translate(c);
    p.scale(-1, 1);
    p.translate(-c);
    QConicalGradient gradient(c, 90);
    for (int i = 0; i < colors.size(); ++i)
        gradient.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colors.at(i));
    if (colors.size() > 1)
        gradient.setColorAt(1.0, colors.last());
    // A full ring is drawn as an ellipse, with no end dots to mark a seam.
    if (f >= 1.0) {
        p.setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(box);
        p.restore();
        return;
    }
    p.setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap));
    // Angles are in sixteenths of a degree and positive spans run counter-clockwise, which the
    // mirror shows clockwise: f 0.25 gives 1440, a quarter turn.
    p.drawArc(box, 90 * 16, int(std::lround(f * 360 * 16)));
    // Round ends in the colours of their own place (a round cap would borrow
    // the far end's colour across the start).
    p.setPen(Qt::NoPen);
    const double r = box.width() / 2;
    const auto endAt = [&](double at) {
        // Computed in the mirrored coordinates, so increasing angle is clockwise on screen:
        // endAt(0.25) lies at x − r, shown at three o'clock.
        const double angle = (90.0 + at * 360.0) * M_PI / 180.0;
        return QPointF(c.x() + r * std::cos(angle), c.y() - r * std::sin(angle));
    };
    p.setBrush(colourAt(colors, f));
    // A dot of radius half the line is exactly a round cap, here in the gradient's colour at the
    // arc's end; the start gets the first colour.
    p.drawEllipse(endAt(f), lineWidth / 2, lineWidth / 2);
    p.setBrush(colourAt(colors, 0));
    p.drawEllipse(endAt(0), lineWidth / 2, lineWidth / 2);
    p.restore();
}

void ProgressRing::setGround(Ground ground)
{
    m_ground = std::move(ground);
    // The backdrop pixmap is filled with the surface colour and covers the whole widget, so the
    // widget is marked opaque only when a surface function exists.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(m_ground.surface));
    // The new ground's functions may draw differently under the same key, so the backdrop is
    // rebuilt.
    m_backdropKey.clear();
    update();
}

void ProgressRing::paintBackdrop(QPainter& painter)
{
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QColor surface = m_ground.surface ? m_ground.surface() : QColor(Qt::transparent);
    // Everything that changes the backdrop's pixels is in the key; a change of colours or size
    // rebuilds it on the next paint.
    const QString key = QStringLiteral("%1x%2@%3|%4|%5|%6|")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(m_lineWidth)
                            .arg(surface.name(QColor::HexArgb), m_track.name(QColor::HexArgb))
                        + (m_ground.middleKey ? m_ground.middleKey() : QString());
    m_backdropRepainted = key != m_backdropKey || m_backdrop.isNull();
    if (m_backdropRepainted) {
        // Sized in device pixels with the ratio set, so it draws at logical size without blurring.
        QPixmap picture(size() * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(surface);
        QPainter p(&picture);
        paintTrack(p, QRectF(rect()), m_lineWidth, m_track);
        if (m_ground.middle) {
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            m_ground.middle(p, QRectF(rect()));
        }
        p.end();
        m_backdrop = std::move(picture);
        m_backdropKey = key;
    }
    painter.drawPixmap(QPointF(0, 0), m_backdrop);
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBackdrop(p);
    // Only the arc is drawn per frame, at the animation's current value.
    paintArc(p, QRectF(rect()), m_fraction.value(), m_lineWidth, m_colors);
}
