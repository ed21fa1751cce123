/*
 * Lays three one-shot highlights over the interface, each driven by a KeyframePlayer whose value
 * becomes a per-frame Frame or band position. TargetOverlay keeps an overlay on its target's
 * geometry through an event filter, grown by a margin. setTrigger starts a play only when the
 * trigger changes and effectsShown allows it. PulseGlow blurs its halos on a worker, one per whole
 * radius, keyed by size, corner, ratio and colour, and drops them when a flare ends. paintEvent
 * uses a halo only when that key still matches; otherwise paint blurs it itself. NumberSheen
 * renders its target into a mask on every frame and tints the mask with a moving gradient.
 */
#include "design/components/pulse.h"

#include "design/components/decoration.h"
#include "design/components/future_reply.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"

#include <QtCore/QEvent>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <memory>

namespace {

using Kind = Keyframe::Kind;

// The glow's peak (its track's highest value) and the halo's radius per unit.
constexpr double kPeak = 0.9;
// The widest halo is int(0.9 × 12 + 0.5) = 11, so makeHalos makes radii 1 to 11. A frame at the
// peak has haloRadius 10.8, which haloRadiusOf rounds to 11, the last of them.
constexpr double kHaloScale = 12;
// The widest halo a flare draws, in whole pixels.
constexpr int kMaxHaloRadius = int(kPeak * kHaloScale + 0.5);

// The radius a frame's halo is drawn at: one blur per whole pixel.
int haloRadiusOf(const PulseGlow::Frame& frame) { return std::max(1, int(std::lround(frame.haloRadius))); }

QString halosKey(const QSizeF& size, double corner, qreal dpr, const QColor& color)
{
    // Any change of size, corner, ratio or colour name gives a new key. QColor::name() leaves out
    // alpha, so only the RGB counts.
    return QStringLiteral("%1x%2|%3|%4|%5").arg(size.width()).arg(size.height()).arg(corner).arg(dpr).arg(color.name());
}

bool effectsShown(int trigger)
{
    // A trigger below 1 counts as never fired, and reduce motion hides all three effects whatever
    // the trigger.
    return trigger >= 1 && !MotionGate::instance().reduceMotion();
}

void decorate(QWidget* w)
{
    // Clicks reach the widgets underneath, and no background is filled, so only what paint draws
    // shows.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setAttribute(Qt::WA_NoSystemBackground);
    w->setFocusPolicy(Qt::NoFocus);
}

QImage outline(const QSizeF& size, double corner, qreal dpr, double width)
{
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The rect is inset by half the stroke and the corner shrinks by the same amount, so the
    // stroke's outer edge follows `size` and `corner` exactly.
    const QRectF r = QRectF(QPointF(0, 0), size).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    path.addRoundedRect(r, std::max(0.0, corner - width / 2), std::max(0.0, corner - width / 2));
    p.strokePath(path, QPen(Qt::white, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    return image;
}

} // namespace

TargetOverlay::TargetOverlay(QWidget* target, int margin)
    : QWidget(target ? target->parentWidget() : nullptr), m_target(target), m_margin(margin)
{
    decorate(this);
    if (target) {
        target->installEventFilter(this);
        follow();
    }
}

bool TargetOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // A z-order change re-runs follow(), whose raise() puts the overlay back above a target
        // that was just raised.
        case QEvent::ZOrderChange: follow(); break;
        default: break;
        }
    }
    // The event is always passed on, never consumed.
    return QWidget::eventFilter(watched, event);
}

void TargetOverlay::follow()
{
    if (!m_target)
        return;
    setGeometry(m_target->geometry().adjusted(-m_margin, -m_margin, m_margin, m_margin));
    // isHidden() follows the target's own flag, not its ancestors'.
    setVisible(!m_target->isHidden());
    raise();
}

PulseGlow::PulseGlow(QWidget* target, double corner, double delay)
    : TargetOverlay(target, kMargin), m_corner(corner),
      m_player(std::make_unique<KeyframePlayer>(QList<KeyframeTrack>{track(delay)}))
{
    // Repaint only when the glow changes: through its delay it stays clear.
    m_player->setOnStep([this, last = Frame{}]() mutable {
        // `last` starts as the zero Frame, so a glow still in its delay triggers no repaint.
        const Frame now = frame();
        if (now == last)
            return;
        last = now;
        update();
    });
    // A flare ends clear: its halos wait for the next trigger, which makes
    // them again, instead of holding a picture per radius meanwhile.
    m_player->setOnFinished([this] {
        // Clearing m_halosAsked as well lets the next prepareHalos ask again, even for the same
        // key.
        m_halos.clear();
        m_halosFor.clear();
        m_halosAsked.clear();
    });
}

KeyframeTrack PulseGlow::track(double delay)
{
    // The value holds 0 for `delay` (a negative delay counts as 0), eases up to kPeak, and falls
    // back to 0.
    return {0.0,
            {{Kind::Linear, 0.0, std::max(0.0, delay), {}},
             {Kind::Cubic, kPeak, 0.22, {}},
             {Kind::Cubic, 0.0, 0.75, {}}}};
}

PulseGlow::Frame PulseGlow::frameFor(double v)
{
    // For example, v = 0.5 gives an outline at 0.5, a halo at 0.35 and a halo radius of 6.
    return {v, v * 0.7, v * kHaloScale};
}

bool PulseGlow::present() const
{
    return effectsShown(m_trigger);
}

void PulseGlow::setTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    // Whether the glow showed is taken before the trigger changes, so a visible glow that the new
    // trigger hides still gets the repaint that clears it.
    const bool drawn = present() && frame().opacity > 0.001;
    m_trigger = trigger;
    if (present()) {
        // Halos are asked for before playing, so the worker can blur them while the delay runs.
        prepareHalos();
        m_player->play();
    }
    // A glow still in its delay draws nothing: only one that was showing repaints.
    if (drawn || (present() && frame().opacity > 0.001))
        update();
}

void PulseGlow::paint(QPainter& p, const QRectF& content, double corner, const Frame& frame, const QPixmap* made)
{
    if (frame.opacity <= 0.001 || content.isEmpty())
        return;
    const qreal dpr = Shadow::deviceRatio(p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One blur per whole pixel of radius, cached: a flare blurs nothing per frame.
    const int radius = haloRadiusOf(frame);
    QColor halo = Brand::cyan();
    // Halo alpha is the product of the two opacities: at v = 0.9 it is 0.63 × 0.9 = 0.567.
    halo.setAlphaF(float(std::clamp(frame.haloOpacity * frame.opacity, 0.0, 1.0)));
    if (made) {
        Shadow::drawSilhouette(p, content, *made, halo, radius);
    } else {
        const QString key
            = QStringLiteral("glow|%1x%2|%3|%4").arg(content.width()).arg(content.height()).arg(corner).arg(dpr);
        Shadow::paintSilhouette(p, content, outline(content.size(), corner, dpr, 1.5), key, halo, radius);
    }
    p.setOpacity(std::clamp(frame.opacity, 0.0, 1.0));
    QPainterPath path;
    // A 1.5 stroke is inset by half its width, so it lies just inside `content` with a corner to
    // match.
    const QRectF r = content.adjusted(0.75, 0.75, -0.75, -0.75);
    path.addRoundedRect(r, std::max(0.0, corner - 0.75), std::max(0.0, corner - 0.75));
    p.strokePath(path, QPen(Brand::cyan(), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.restore();
}

PulseGlow::Halos PulseGlow::makeHalos(const QSizeF& size, double corner, qreal dpr, const QColor& color)
{
    // An empty size returns the inputs with no images.
    Halos halos{size, corner, dpr, color, {}};
    if (size.isEmpty())
        return halos;
    const QImage picture = outline(size, corner, dpr, 1.5);
    // byRadius[r − 1] holds radius r, for r from 1 to kMaxHaloRadius.
    for (int radius = 1; radius <= kMaxHaloRadius; ++radius)
        halos.byRadius.append(Shadow::silhouette(size, picture, color, radius, dpr));
    return halos;
}

QRectF PulseGlow::content() const
{
    // follow() grows the overlay by kMargin on each side, so this is the target's own rect.
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

void PulseGlow::prepareHalos()
{
    const QSizeF size = content().size();
    if (size.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    const QColor color = Brand::cyan();
    const QString key = halosKey(size, m_corner, dpr, color);
    // This skips a key that is ready or already being made, so repeated triggers start no second
    // job.
    if (key == m_halosFor || key == m_halosAsked)
        return;
    m_halosAsked = key;
    // The shared pointer keeps the promise alive inside the worker after this method returns.
    auto promise = std::make_shared<QPromise<Halos>>();
    QFuture<Halos> future = promise->future();
    promise->start();
    // The worker captures only values, not `this`, and calls static code, so it reads no widget
    // state.
    QThreadPool::globalInstance()->start([promise, size, corner = m_corner, dpr, color] {
        promise->addResult(makeHalos(size, corner, dpr, color));
        promise->finish();
    });
    FutureReply::whenDone(this, std::move(future), [this, key](const Halos& halos) {
        if (key != m_halosAsked)
            return; // a later size asked since
        // The worker hands back QImages, and they are turned into pixmaps here.
        m_halos.clear();
        for (const QImage& image : halos.byRadius)
            m_halos.append(QPixmap::fromImage(image));
        m_halosFor = key;
    });
}

void PulseGlow::paintEvent(QPaintEvent*)
{
    if (!present())
        return;
    QPainter p(this);
    const QRectF area = content();
    const Frame now = frame();
    const int radius = haloRadiusOf(now);
    const QPixmap* halo = nullptr;
    // The halo made ahead is used only when it covers this radius and was made for the current
    // size, ratio and colour. For example, radius 11 with 11 halos uses index 10; otherwise paint
    // blurs on its own.
    if (radius <= m_halos.size()
        && m_halosFor == halosKey(area.size(), m_corner, Shadow::deviceRatio(p), Brand::cyan()))
        halo = &m_halos[radius - 1];
    paint(p, area, m_corner, now, halo);
}

PulseRing::PulseRing(double size, QWidget* parent)
    : QWidget(parent), m_size(size), m_player({scaleTrack(), opacityTrack()})
{
    decorate(this);
    Decoration::hideFromAccessibility(this);
    m_player.setOnStep([this] { update(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

KeyframeTrack PulseRing::scaleTrack()
{
    // Scale dips from 1 to 0.8 almost at once, then swells to 1.35 while opacity rises to 0.9 and
    // fades to 0.
    return {1.0, {{Kind::Cubic, 0.8, 0.01, {}}, {Kind::Cubic, 1.35, 0.9, {}}}};
}

KeyframeTrack PulseRing::opacityTrack()
{
    return {0.0, {{Kind::Cubic, 0.9, 0.12, {}}, {Kind::Cubic, 0.0, 0.8, {}}}};
}

PulseRing::Frame PulseRing::frameAt(double seconds)
{
    return {scaleTrack().value(seconds), opacityTrack().value(seconds)};
}

double PulseRing::marginFor(double size)
{
    // Swelling to 1.35 widens each side by 0.175 × size, and 18 more leaves room for the glow and
    // the pen. For a size of 246 this is ceil(61.05) = 62, so sizeHint is 370 square.
    return std::ceil(size * 0.175 + 18);
}

bool PulseRing::present() const
{
    return effectsShown(m_trigger);
}

void PulseRing::setTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    if (present())
        m_player.play();
    // The repaint happens even when nothing plays, so a ring hidden by the new trigger is cleared.
    update();
}

QSize PulseRing::sizeHint() const
{
    const int side = int(std::ceil(m_size + 2 * marginFor(m_size)));
    return {side, side};
}

void PulseRing::paint(QPainter& p, const QPointF& centre, double size, const Frame& frame)
{
    if (frame.opacity <= 0.001 || size <= 0)
        return;
    const qreal dpr = Shadow::deviceRatio(p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(frame.scale, frame.scale);
    const QRectF box(-size / 2, -size / 2, size, size);
    QColor glow = Brand::cyan();
    // Squaring the opacity makes the glow fade faster than the stroke: opacity 0.5 gives a glow
    // alpha of 0.25.
    glow.setAlphaF(float(std::clamp(frame.opacity * frame.opacity, 0.0, 1.0)));
    const QString key = QStringLiteral("ring|%1|%2").arg(size).arg(dpr);
    // A corner of half the size turns the rounded outline into a circle. The key leaves out the
    // scale because the painter's transform applies it.
    Shadow::paintSilhouette(p, box, outline(box.size(), size / 2, dpr, 3), key, glow, 10);
    p.setOpacity(std::clamp(frame.opacity, 0.0, 1.0));
    p.setPen(QPen(Brand::cyan(), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The box is inset by half the 3-pixel pen, so the stroke stays inside it.
    p.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
    p.restore();
}

void PulseRing::paintEvent(QPaintEvent*)
{
    if (!present())
        return;
    QPainter p(this);
    paint(p, QRectF(rect()).center(), m_size, frame());
}

NumberSheen::NumberSheen(QWidget* target, double delay)
    : TargetOverlay(target, 0), m_player(std::make_unique<KeyframePlayer>(QList<KeyframeTrack>{track(delay)}))
{
    m_player->setOnStep([this] { update(); });
}

KeyframeTrack NumberSheen::track(double delay)
{
    // At v = −0.4 the band spans −0.4 to −0.05, and at 1.1 it starts past the right edge, so the
    // sweep begins and ends off the number.
    return {-0.4, {{Kind::Linear, -0.4, std::max(0.0, delay), {}}, {Kind::Cubic, 1.1, 0.85, {}}}};
}

bool NumberSheen::present() const
{
    return effectsShown(m_trigger);
}

void NumberSheen::setTrigger(int trigger)
{
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    // A play needs a target, because glyphs() renders it.
    if (present() && target())
        m_player->play();
    update();
}

QImage NumberSheen::glyphs(qreal dpr) const
{
    if (!target())
        return {};
    // The number as it reads at this frame: a figure counting up under the
    // band lights its own digits, never the ones it started from.
    QImage mask(target()->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(dpr);
    mask.fill(Qt::transparent);
    // An empty QRegion renders the whole target, children included, into the transparent mask.
    target()->render(&mask, QPoint(), QRegion(), QWidget::DrawChildren);
    return mask;
}

void NumberSheen::paint(QPainter& p, const QPointF& at, const QImage& mask, double v)
{
    if (mask.isNull())
        return;
    const double w = mask.deviceIndependentSize().width();
    const auto [left, right] = bandAt(v);
    if (right <= 0 || left >= 1)
        return; // the band is off the number: nothing to light
    QImage lit = mask;
    {
        QPainter band(&lit);
        // With SourceIn the gradient lands only where the mask has alpha, weighted by that alpha.
        band.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // At v = 0.3 the band spans 0.3w to 0.65w and is brightest at 0.475w, fading to clear at
        // both ends.
        QLinearGradient g(QPointF(left * w, 0), QPointF(right * w, 0));
        g.setColorAt(0, QColor(0x8F, 0xE6, 0xFF, 0));
        g.setColorAt(0.5, QColor(0x8F, 0xE6, 0xFF, 255));
        g.setColorAt(1, QColor(0x8F, 0xE6, 0xFF, 0));
        band.fillRect(QRectF(QPointF(0, 0), mask.deviceIndependentSize()), g);
    }
    p.drawImage(at, lit);
}

void NumberSheen::paintEvent(QPaintEvent*)
{
    // Once the player stops, nothing is drawn, so the sheen rests invisible.
    if (!present() || !m_player->running())
        return;
    const double v = m_player->value(0);
    // This check runs before glyphs(), so frames with the band off the number, such as the delay,
    // render nothing of the target.
    if (const auto [left, right] = bandAt(v); right <= 0 || left >= 1)
        return;
    QPainter p(this);
    paint(p, QPointF(0, 0), glyphs(Shadow::deviceRatio(p)), v);
}
