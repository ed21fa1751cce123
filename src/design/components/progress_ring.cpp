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

//        12
//     .--*--.      the arc starts at the top and runs clockwise;
//    |       |     the conical gradient is mirrored so that its stops
//     '-----'      run the same way
void ProgressRing::paint(QPainter& p, const QRectF& rect, double fraction, double lineWidth, const QList<QColor>& colors,
                         const QColor& track)
{
    const double side = std::min(rect.width(), rect.height());
    if (side <= lineWidth)
        return;
    const QRectF box(rect.center().x() - side / 2 + lineWidth / 2, rect.center().y() - side / 2 + lineWidth / 2,
                     side - lineWidth, side - lineWidth);
    const double f = clamped(fraction);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(track, lineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(box);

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
    if (f >= 1.0) {
        p.setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(box);
        p.restore();
        return;
    }
    p.setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(box, 90 * 16, int(std::lround(f * 360 * 16)));
    // Round ends in the colours of their own place (a round cap would borrow
    // the far end's colour across the start).
    p.setPen(Qt::NoPen);
    const double r = box.width() / 2;
    const auto endAt = [&](double at) {
        const double angle = (90.0 + at * 360.0) * M_PI / 180.0;
        return QPointF(c.x() + r * std::cos(angle), c.y() - r * std::sin(angle));
    };
    p.setBrush(colourAt(colors, f));
    p.drawEllipse(endAt(f), lineWidth / 2, lineWidth / 2);
    p.setBrush(colourAt(colors, 0));
    p.drawEllipse(endAt(0), lineWidth / 2, lineWidth / 2);
    p.restore();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_fraction.value(), m_lineWidth, m_colors, m_track);
}
