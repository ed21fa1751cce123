#include "shell/screen_transition.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Below this blur a screen is drawn sharp only.
constexpr double kSharpBlur = 0.5;
// The soft picture takes over from the sharp one between these shares of its
// blur: outside them a frame blends one picture per screen, not two.
constexpr double kSoftFrom = 0.3;
constexpr double kSoftTo = 0.7;

// `value` in logical pixels, moved to the nearest device pixel.
double onDevicePixel(double value, qreal dpr) { return std::round(value * dpr) / dpr; }

} // namespace

TransitionFace TransitionFace::of(const QPixmap& grabbed, const ArriveModifier::Look& far, QPixmap spare)
{
    TransitionFace face;
    face.sharp = grabbed;
    if (grabbed.isNull()) {
        face.soft = std::move(spare); // kept for the picture that comes later
        return face;
    }
    if (far.blur <= kSharpBlur && far.scale == 1.0)
        return face;
    // Made once per change, the slow way: blurred and scaled as at the far end.
    QPixmap soft = spare.size() == grabbed.size() ? std::move(spare) : QPixmap(grabbed.size());
    soft.setDevicePixelRatio(grabbed.devicePixelRatio());
    soft.fill(Qt::transparent);
    {
        QPainter painter(&soft);
        Transition::paint(painter, grabbed, QRectF(QPointF(0, 0), grabbed.deviceIndependentSize()),
                          {1.0, far.blur, 0.0, 0.0, far.scale});
    }
    face.soft = std::move(soft);
    face.softBlur = std::max(far.blur, kSharpBlur);
    return face;
}

void TransitionFace::paint(QPainter& painter, const QRectF& rect, const ArriveModifier::Look& look) const
{
    if (look.opacity <= 0.0 || sharp.isNull())
        return;
    const double opacity = std::min(look.opacity, 1.0);
    const double soft = this->soft.isNull()
        ? 0.0
        : std::clamp((look.blur / softBlur - kSoftFrom) / (kSoftTo - kSoftFrom), 0.0, 1.0);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF at(onDevicePixel(rect.left() + look.dx, dpr), onDevicePixel(rect.top() + look.dy, dpr));
    const double base = painter.opacity();
    // The soft picture first, then the sharp one over it at o·(1 − s):
    // with the soft one's opacity chosen so that together they cover o, each
    // in its share (s and 1 − s).
    const double sharpOpacity = opacity * (1.0 - soft);
    if (soft > 0.0) {
        painter.setOpacity(base * std::min(1.0, opacity * soft / (1.0 - sharpOpacity)));
        painter.drawPixmap(at, this->soft);
    }
    if (sharpOpacity > 0.0) {
        painter.setOpacity(base * sharpOpacity);
        painter.drawPixmap(at, sharp);
    }
    painter.setOpacity(base);
}

ScreenTransition::ScreenTransition(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progress.setOnStep([this] { update(); });
    m_progress.setOnFinished([this] { complete(); });
    hide();
}

std::pair<TransitionFace, TransitionFace> ScreenTransition::faces(const QPixmap& leaving, const QPixmap& arriving,
                                                                  const Transition& transition,
                                                                  std::pair<TransitionFace, TransitionFace> earlier)
{
    return {TransitionFace::of(leaving, transition.removal(1.0), std::move(earlier.first.soft)),
            TransitionFace::of(arriving, transition.insertion(0.0), std::move(earlier.second.soft))};
}

void ScreenTransition::start(const QPixmap& leaving, const QPixmap& arriving, Transition transition,
                             const Curve& curve, std::function<void()> done)
{
    finish();
    std::tie(m_leaving, m_arriving) = faces(leaving, arriving, transition, std::exchange(m_spent, {}));
    m_transition = transition;
    m_done = std::move(done);
    show();
    raise();
    m_progress.jump(0.0);
    m_progress.start(1.0, curve); // a zero-length run completes here and now
}

void ScreenTransition::setArriving(const QPixmap& arriving)
{
    if (!m_done)
        return;
    m_arriving = TransitionFace::of(arriving, m_transition.insertion(0.0), std::move(m_arriving.soft));
    update();
}

void ScreenTransition::finish()
{
    if (!m_done)
        return;
    m_progress.jump(1.0);
    complete();
}

void ScreenTransition::complete()
{
    hide();
    m_spent = {{{}, std::move(m_leaving.soft)}, {{}, std::move(m_arriving.soft)}};
    m_leaving = {};
    m_arriving = {};
    if (auto done = std::exchange(m_done, {}))
        done();
}

void ScreenTransition::paintFrame(QPainter& painter, const QRectF& rect, const TransitionFace& leaving,
                                  const TransitionFace& arriving, const Transition& transition, double progress)
{
    leaving.paint(painter, rect, transition.removal(progress));
    arriving.paint(painter, rect, transition.insertion(progress));
}

void ScreenTransition::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, rect(), m_leaving, m_arriving, m_transition, m_progress.value(1.0));
}
