/*
 * Drives the two robot widgets: MascotView listens to the shared ambient clock while shown, turns
 * each tick into a Look measured in whole device pixels, and asks for a repaint only when that
 * Look differs from the last one, limited to changedArea. Subclasses supply the picture's height,
 * the Look and whether they need every frame. RobotView blends between poses and LiveRobotView
 * between eye moods through an m_change value running from 0 to 1, keeping the previous state only
 * while the blend runs. Paint events build a frame from offsetY, the hop and the blend and hand it
 * to a painter, and when ambient motion stops the breath glides back to rest through m_rest.
 */
#include "design/mascot/robot_view.h"

#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"

#include <QtGui/QPainter>

#include <cmath>
#include <optional>

MascotView::MascotView(double width, double amplitude, QWidget* parent)
    : QWidget(parent), m_width(width), m_amplitude(amplitude)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Both animations only ask for a repaint; their values are read back through offsetY and hop
    // when painting.
    m_rest.setOnStep([this] { update(); });
    m_hop.setOnStep([this] { update(); });
    connect(&AmbientClock::instance(), &AmbientClock::tick, this, [this](double t) {
        // The clock ticks for every listener, so a view without its lease (hidden) ignores the
        // tick.
        if (!m_lease.held())
            return;
        // Run on every tick so the lease's fast hold follows fast() even if the look changed pace
        // without a setter call.
        followPace();
        // Breathing and glancing step on the slow grid; the scanning band
        // sweeps too fast for it.
        if (m_shown && !fast() && AmbientClock::sameSlowStep(t, m_time))
            return;
        // m_time moves only on ticks that pass the slow-grid check: after a tick at 12.302, one at
        // 12.38 is skipped and one at 12.402 passes.
        m_time = t;
        const Look now = look();
        // Equal Looks mean nothing moved by a device pixel, so time advances without a repaint.
        if (now == m_shown)
            return;
        const std::optional<Look> was = m_shown;
        m_shown = now;
        // Counts repaints requested by ticks, read through frames().
        ++m_frames;
        // With no previous Look (first tick after showing or after an ambient change) there is
        // nothing to compare, so the whole widget repaints.
        if (was)
            update(changedArea(*was, now));
        else
            update();
    });
    connect(&MotionGate::instance(), &MotionGate::ambientChanged, this, &MascotView::onAmbientChanged);
}

double MascotView::offsetY() const
{
    // On whole device pixels, as the tick decides on a repaint: a part of the
    // robot repainted under something else matches the rest of it.
    if (MotionGate::instance().ambient()) {
        const qreal dpr = devicePixelRatioF();
        // With amplitude 6 at a ratio of 2, a breath offset of 2.37 becomes round(4.74) / 2 = 2.5.
        return std::round(RobotMotion::breathingOffset(m_time, m_amplitude) * dpr) / dpr;
    }
    // Outside ambient motion the offset is the settling glide, which ends at 0.
    return m_rest.value();
}

QRectF MascotView::robotRect() const
{
    const double h = robotHeight();
    // Centres the box: a widget 200 wide with m_width 120 puts it at x = 40; a widget smaller than
    // the picture gives a negative origin.
    return QRectF((width() - m_width) / 2.0, (height() - h) / 2.0, m_width, h);
}


long MascotView::devicePixels(double units) const
{
    // lround rounds halves away from zero: 1.25 units at a ratio of 2 gives 3.
    return std::lround(units * devicePixelRatioF());
}

MascotView::Look MascotView::look() const
{
    // The base Look tracks only the vertical offset; eyes, eye height and band stay zero unless a
    // subclass fills them.
    return {devicePixels(offsetY()), {}, 0, 0};
}

QRegion MascotView::changedArea(const Look&, const Look&) const
{
    // Without finer knowledge of what moved, the whole widget repaints.
    return rect();
}

QSize MascotView::sizeHint() const
{
    // Margins go on both sides: a 120 by 90.3 picture hints 176 by 147.
    return QSize(int(std::ceil(m_width)) + 2 * kMargin, int(std::ceil(robotHeight())) + 2 * kMargin);
}

void MascotView::followPace()
{
    // The lease changes the clock's fast count only while held, so calling this while hidden just
    // records the pace.
    m_lease.setFast(fast());
}

void MascotView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The pace is set before taking the hold so a fast view's hold also takes the clock's fast
    // hold.
    followPace();
    // hold returns true only when the hold was newly taken, so m_time is refreshed only on a real
    // show, before the first paint reads it.
    if (m_lease.hold(true))
        m_time = AmbientClock::instance().now();
    // Clearing the last Look makes the next tick pass the slow-grid check and repaint the whole
    // widget.
    m_shown.reset();
}

void MascotView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Giving back the hold stops this view's ticks; the clock stops once no listener holds it.
    m_lease.hold(false);
}

void MascotView::onAmbientChanged(bool ambient)
{
    m_shown.reset(); // the rest and the breath are drawn differently
    // Turning ambient on needs nothing more: offsetY reads the breath directly from then on.
    if (ambient)
        return;
    // Glide from wherever the breath was back to rest.
    m_rest.jump(RobotMotion::breathingOffset(m_time, m_amplitude));
    // If the gated curve has no length, start lands on 0 at once and still reports it.
    m_rest.start(0.0, MotionGate::instance().gate(Motion::settle()));
}

RobotView::RobotView(Pose pose, double width, double amplitude, QWidget* parent)
    : MascotView(width, amplitude, parent), m_pose(pose)
{
    m_change.setOnStep([this] { update(); });
    // Once the blend ends the old pose is dropped; frame() already hides it whenever the blend is
    // not running.
    m_change.setOnFinished([this] { m_previous.reset(); });
}

void RobotView::setPose(Pose pose, Anim anim)
{
    // The same pose does nothing, so no hop plays.
    if (pose == m_pose)
        return;
    m_previous = m_pose;
    m_pose = pose;
    // Instant lands the blend at 1 with no run, so frame() shows only the new pose; Normal
    // restarts from 0 even mid-blend.
    m_change.jump(anim == Anim::Instant ? 1.0 : 0.0);
    if (anim == Anim::Normal) {
        m_change.start(1.0, MotionGate::instance().gate(Motion::bouncy(), MotionGate::Change::Fade));
        playHop();
    }
    update();
}

RobotFrame RobotView::frame() const
{
    RobotFrame f;
    f.pose = m_pose;
    // The previous pose is passed only during a blend, with change at 1 whenever idle.
    f.previous = m_change.running() ? m_previous : std::nullopt;
    f.change = m_change.value();
    f.reduceMotion = MotionGate::instance().reduceMotion();
    f.offsetY = offsetY();
    f.hop = hop();
    return f;
}

double RobotView::robotHeight() const
{
    return RobotPainter::heightFor(m_pose, robotWidth());
}

void RobotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PictureCache::forEachClipRect(painter, [&] { RobotPainter::paint(painter, robotRect(), frame()); });
}

LiveRobotView::LiveRobotView(double width, EyeMood mood, QWidget* parent)
    : MascotView(width, RobotMotion::kLiveAmplitude, parent), m_mood(mood)
{
    // Clamped so the mood blend stays between its start and target, never past 0 or 1.
    m_change.setClamped(true);
    m_change.setOnStep([this] { update(); });
    m_change.setOnFinished([this] { m_previous.reset(); });
}

void LiveRobotView::setMood(EyeMood mood, Anim anim)
{
    if (mood == m_mood)
        return;
    m_previous = m_mood;
    m_mood = mood;
    // Switching to or from Scanning changes the clock's pace here at once, not at the next tick.
    followPace();
    m_change.jump(anim == Anim::Instant ? 1.0 : 0.0);
    if (anim == Anim::Normal) {
        m_change.start(1.0, MotionGate::instance().gate(Motion::snappy(), MotionGate::Change::Fade));
        playHop();
    }
    update();
}

LiveRobotFrame LiveRobotView::frame() const
{
    LiveRobotFrame f;
    f.mood = m_mood;
    f.previous = m_change.running() ? m_previous : std::nullopt;
    f.change = m_change.value();
    // Without ambient motion the eyes hold the rest phase instead of following the clock.
    f.phase = MotionGate::instance().ambient() ? RobotMotion::lookPhase(time()) : RobotMotion::kRestPhase;
    f.offsetY = offsetY();
    f.hop = hop();
    return f;
}

MascotView::Look LiveRobotView::look() const
{
    Look l = MascotView::look();
    const LiveRobotFrame f = frame();
    // Eyes are drawn in the visor's design units.
    const double unit = robotWidth() / Eyes::kWidth;
    // The offset is scaled to widget units, then rounded per axis to device pixels, so a glance
    // under a pixel does not count as a change.
    const QPointF eyes = Eyes::offset(f.phase, m_mood) * unit;
    l.eyes = QPoint(int(devicePixels(eyes.x())), int(devicePixels(eyes.y())));
    // Eye height is compared as 100 units times openness, so a blink counts once it moves that
    // height by a device pixel.
    l.eyeHeight = devicePixels(100 * unit * Eyes::openness(f.phase, m_mood));
    // Only Scanning fills band; other moods leave it 0 so it never triggers a repaint.
    if (m_mood == EyeMood::Scanning)
        l.band = devicePixels(Eyes::scanBandX(f.phase) * unit);
    return l;
}

QRegion LiveRobotView::changedArea(const Look& was, const Look& now) const
{
    // Only the eyes moved: the rest of the visor is where it was. A hop or
    // a change of mood repaints the whole on its own.
    if (was.offsetY != now.offsetY || hopping() || m_change.running())
        return rect();
    // The offsets are equal here, so the box shifted by the current offset places the eyes for
    // both Looks.
    const QRectF eyes = LiveRobotPainter::eyeArea(robotRect().translated(0, offsetY()));
    // Aligned to whole pixels and grown one pixel each side to take in partly covered edge pixels,
    // then cut to the widget.
    return eyes.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
}

double LiveRobotView::robotHeight() const
{
    return LiveRobotPainter::heightFor(robotWidth());
}

void LiveRobotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PictureCache::forEachClipRect(painter, [&] { LiveRobotPainter::paint(painter, robotRect(), frame()); });
}
