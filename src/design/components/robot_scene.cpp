#include "design/components/robot_scene.h"

#include "design/components/kit_helpers.h"
#include "design/components/home_pieces.h"
#include "design/mascot/robot_view.h"
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/painters/shadow.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtCore/QtMath>
#include <QtGui/QPixmapCache>

#include <cmath>
#include <numbers>

RobotScene::RobotScene(EyeMood mood, bool busy, int pulse, QWidget* parent)
    : QWidget(parent), m_busy(busy), m_pulse(pulse), m_arc(busy ? 1.0 : 0.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_arc.setClamped(true);
    m_arc.setOnStep([this] { update(); });
    m_ring = new PulseRing(kTrack, this);
    m_ring->setTrigger(pulse);
    m_robot = new LiveRobotView(178, mood, this);
    m_lease.setFast(busy);
    connect(&AmbientClock::instance(), &AmbientClock::tick, this, [this](double seconds) {
        if (!m_lease.held())
            return;
        // The arc turns every frame; without it the tiles step on the slow grid.
        const bool arc = m_busy || m_arc.value(m_busy ? 1.0 : 0.0) > 0;
        m_lease.setFast(arc);
        if (!arc && AmbientClock::sameSlowStep(seconds, m_time))
            return;
        const QRegion moved = changed(QRectF(rect()), m_time, seconds, arc, devicePixelRatioF());
        m_time = seconds;
        if (moved.isEmpty())
            return;
        ++m_frames;
        update(moved);
    });
    connect(&MotionGate::instance(), &MotionGate::ambientChanged, this, [this] { followAmbient(); });
}

const std::array<RobotScene::Tile, 3>& RobotScene::tiles()
{
    static const std::array<Tile, 3> kTiles{{
        {"photo.fill", 50, -10, -122, -34, 0},
        {"folder.fill", 60, 8, -100, 72, 0.35},
        {"doc.text.fill", 44, -6, 118, 88, 0.7},
    }};
    return kTiles;
}

double RobotScene::arcAngle(double seconds, bool ambient)
{
    if (!ambient)
        return 0;
    return std::fmod(std::max(seconds, 0.0), kTurnSeconds) / kTurnSeconds * 360.0;
}

double RobotScene::bob(double seconds, double phase, bool ambient)
{
    if (!ambient)
        return 0;
    return 5.0 * std::sin(2 * std::numbers::pi * (seconds / kBobSeconds + phase));
}

void RobotScene::setMood(EyeMood mood)
{
    m_robot->setMood(mood);
}

void RobotScene::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_lease.setFast(true);
    m_arc.start(busy ? 1.0 : 0.0, MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade));
    update();
}

void RobotScene::setPulse(int pulse)
{
    if (pulse == m_pulse)
        return;
    m_pulse = pulse;
    m_ring->setTrigger(pulse);
}

namespace {

constexpr double kHalo = 150;

QPixmap haloAndTrack(qreal dpr)
{
    const QString key = QStringLiteral("robot-scene-halo|%1").arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(QSize(int(2 * kHalo), int(2 * kHalo)) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(kHalo, kHalo);
        QRadialGradient halo(c, kHalo, c);
        halo.setColorAt(20.0 / kHalo, Kit::white(0.38));
        halo.setColorAt(1, Kit::white(0));
        const double r = RobotScene::kTrack / 2;
        PictureCache::inBands(p, QRectF(0, 0, 2 * kHalo, 2 * kHalo), [&] {
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(c, kHalo, kHalo);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Kit::white(0.18), 2));
            p.drawEllipse(QRectF(c.x() - r, c.y() - r, RobotScene::kTrack, RobotScene::kTrack));
        });
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

namespace {

// The box a tile covers when its centre is at `at`: the glass turned by its
// rotation, and its shadow, which reaches 7.5 out and 6 further down (and a
// pixel of antialiasing). Kept tight: a repaint under 96 rows is done on the
// painting thread alone, a taller one wakes Qt's helper threads.
QRect tileBox(const RobotScene::Tile& tile, const QPointF& at)
{
    constexpr double kReach = 8.5;
    constexpr double kDrop = 6;
    const double a = qDegreesToRadians(tile.rotation);
    const double half = (tile.size / 2 + kReach) * (std::abs(std::cos(a)) + std::abs(std::sin(a)));
    const QPointF centre = at + QPointF(-std::sin(a) * kDrop, std::cos(a) * kDrop);
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half).toAlignedRect();
}

} // namespace

QRegion RobotScene::changed(const QRectF& rect, double before, double after, bool arc, qreal dpr)
{
    const QPointF c = rect.center();
    QRegion region;
    for (const Tile& tile : tiles()) {
        const double was = std::round(bob(before, tile.phase, true) * dpr) / dpr;
        const double is = std::round(bob(after, tile.phase, true) * dpr) / dpr;
        if (was == is)
            continue;
        region += tileBox(tile, c + QPointF(tile.x, tile.y + was));
        region += tileBox(tile, c + QPointF(tile.x, tile.y + is));
    }
    if (arc) {
        const double r = kTrack / 2 + 4; // the pen's half width, its round caps and a pixel
        region += QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect();
    }
    return region;
}

//        ╭── track ──╮     the arc starts at 12 and runs clockwise,
//   [▣]  │  (robot)  │     a quarter of the track, fading towards its tail;
//   [▣]  ╰───────────╯ [▣] tiles bob out of step around it.
void RobotScene::paint(QPainter& p, const QRectF& rect, double seconds, bool ambient, double arc, const QRect& dirty)
{
    const QPointF c = rect.center();
    p.save();
    // The halo and the track never change: drawn once, copied each frame.
    const QPixmap still = haloAndTrack(Shadow::deviceRatio(p));
    p.drawPixmap(c - QPointF(kHalo, kHalo), still);

    const double r = kTrack / 2;
    const QRectF track(c.x() - r, c.y() - r, kTrack, kTrack);

    if (arc > 0) {
        // Qt counts angles anticlockwise from 3 o'clock: a point δ clockwise
        // of the start sits at 1 − δ/360 of the conical gradient, so the
        // tail (at the start) is clear and the head, a quarter turn on, white.
        const double start = arcAngle(seconds, ambient);
        constexpr double kSpan = 0.24 * 360.0;
        QConicalGradient g(c, 90.0 - start);
        g.setColorAt(0.0, Kit::white(0));
        g.setColorAt(1.0 - kSpan / 360.0, Kit::white(arc));
        g.setColorAt(1.0, Kit::white(0));
        QPen pen(QBrush(g), 3, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(track, int((90.0 - start) * 16), int(-kSpan * 16));
    }

    const qreal dpr = Shadow::deviceRatio(p);
    for (const Tile& tile : tiles()) {
        // The bob on whole device pixels: a tile moves when a frame moves it
        // a pixel, and a part of it repainted under something else matches the rest.
        const double y = std::round(bob(seconds, tile.phase, ambient) * dpr) / dpr;
        const QPointF at = c + QPointF(tile.x, tile.y + y);
        // A turned, smoothed picture costs even where the clip leaves nothing of it.
        if (!dirty.isEmpty() && !tileBox(tile, at).intersects(dirty))
            continue;
        GlassTile::paintTurned(p, at, tile.size, tile.rotation, QString::fromLatin1(tile.symbol));
    }
    p.restore();
}

void RobotScene::paintEvent(QPaintEvent* event)
{
    // Every picture here is copied on whole device pixels: without smoothing
    // Qt copies it plainly, with it Qt fills it row by row.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double arc = m_arc.value(m_busy ? 1.0 : 0.0);
    PictureCache::forEachClipRect(p, [&] { paint(p, QRectF(rect()), m_time, m_lease.held(), arc, event->rect()); });
}

void RobotScene::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize ring = m_ring->sizeHint();
    m_ring->setGeometry(QRect(QPoint((width() - ring.width()) / 2, (height() - ring.height()) / 2), ring));
    const QSize robot = m_robot->sizeHint();
    m_robot->setGeometry(QRect(QPoint((width() - robot.width()) / 2, (height() - robot.height()) / 2), robot));
    m_robot->raise();
}

void RobotScene::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followAmbient();
}

void RobotScene::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_lease.hold(false);
}

void RobotScene::followAmbient()
{
    if (m_lease.hold(isVisible() && MotionGate::instance().ambient()))
        m_time = AmbientClock::instance().now();
    update();
}
