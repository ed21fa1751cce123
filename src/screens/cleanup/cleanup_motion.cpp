/*
 * Computes how cleanup cards and rows look as they come and go, and plays that change on picture
 * overlays. look() turns a kind and an eased progress into opacity, scale and shift. A
 * CleanupGhost holds a grabbed picture of the widget over a stage and repaints it with that look
 * on every step of its AnimatedValue as it runs from 0 to 1. It then runs the caller's callback
 * and deletes itself. enter hides the real widget, grabs it one event-loop turn later once laid
 * out, and shows it again when the ghost finishes. leave grabs at once, before the caller removes
 * the widget.
 */
#include "screens/cleanup/cleanup_motion.h"

#include "design/components/kit_helpers.h"
#include "design/motion/motion_gate.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <algorithm>

namespace CleanupMotion {

ArriveModifier::Look look(Kind kind, double progress, bool reduceMotion, double trailing)
{
    // Example: CardOut at 0.5 gives opacity 0.5 and scale 1 - 0.04 × 0.5 = 0.98. RowOut at 0.5
    // with trailing -1 gives dx = -20. CardIn and RowIn change opacity only.
    const double t = std::clamp(progress, 0.0, 1.0);
    ArriveModifier::Look look;
    switch (kind) {
    case Kind::CardIn:
    case Kind::RowIn:
        look.opacity = t;
        break;
    case Kind::CardOut:
        look.opacity = 1.0 - t;
        if (!reduceMotion)
            look.scale = 1.0 - (1.0 - kCardOutScale) * t;
        break;
    case Kind::RowOut:
        look.opacity = 1.0 - t;
        if (!reduceMotion)
            look.dx = trailing * kRowOutShift * t;
        break;
    }
    return look;
}

// Both checks are needed: a hidden widget has nothing to picture, and instant motion shows the end
// state at once.
bool plays(const QWidget* widget) { return widget->isVisible() && !MotionGate::instance().instant(); }

} // namespace CleanupMotion

namespace {

// The part of `widget` a person sees (inside the scrolled view): a card of
// thousands of rows is pictured only where it shows, not whole.
QRect shownPart(QWidget* widget) { return widget->visibleRegion().boundingRect(); }

} // namespace

// Reduce motion and direction are read once, so a ghost already playing keeps the look it started
// with.
CleanupGhost::CleanupGhost(Kind kind, const QPixmap& picture, QWidget* stage)
    : QWidget(stage), m_kind(kind), m_picture(picture), m_reduce(MotionGate::instance().reduceMotion()),
      m_trailing(stage->layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0)
{
    setObjectName(QStringLiteral("cleanup-ghost"));
    // The ghost lies over live widgets, so clicks pass through to them and it never takes the
    // focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_progress.setClamped(true);
    m_progress.setOnStep([this] { update(); });
}

CleanupGhost* CleanupGhost::play(Kind kind, const QPixmap& picture, const QRect& geometry, QWidget* stage,
                                 const Curve& curve, std::function<void()> done)
{
    auto* ghost = new CleanupGhost(kind, picture, stage);
    // A leaving row slides out: room on its trailing side.
    const int room = kind == Kind::RowOut && !ghost->m_reduce ? int(CleanupMotion::kRowOutShift) : 0;
    const QRect area = ghost->m_trailing > 0 ? geometry.adjusted(0, 0, room, 0) : geometry.adjusted(-room, 0, 0, 0);
    ghost->setGeometry(area);
    ghost->m_place = QRect(geometry.topLeft() - area.topLeft(), geometry.size());
    ghost->raise();
    ghost->show();
    // The ghost is a child of the stage and may be deleted with it before it finishes.
    QPointer<CleanupGhost> alive = ghost;
    // done runs before the ghost hides, so a widget that enter reveals is shown before its picture
    // goes.
    ghost->m_progress.setOnFinished([alive, done = std::move(done)] {
        if (done)
            done();
        if (alive) {
            alive->hide();
            alive->deleteLater();
        }
    });
    ghost->m_progress.start(1.0, curve);
    return ghost;
}

void CleanupGhost::enter(Kind kind, QWidget* entering, QWidget* stage, const Curve& curve)
{
    // Hidden in its place until the layout has placed it and its picture has played.
    QSizePolicy policy = entering->sizePolicy();
    // The layout keeps the widget's space while it is hidden, so its neighbours do not shift when
    // it reappears.
    policy.setRetainSizeWhenHidden(true);
    entering->setSizePolicy(policy);
    entering->hide();
    QPointer<QWidget> widget = entering;
    QPointer<QWidget> on = stage;
    // Deferred one turn of the event loop so the layout has placed the widget. The QPointers skip
    // the play if the widget or the stage was deleted in between.
    QTimer::singleShot(0, stage, [kind, widget, on, curve] {
        if (!widget || !on)
            return;
        const auto reveal = [widget] {
            if (!widget)
                return;
            // Hidden widgets stop keeping their space again once the widget is revealed.
            QSizePolicy policy = widget->sizePolicy();
            policy.setRetainSizeWhenHidden(false);
            widget->setSizePolicy(policy);
            widget->show();
        };
        // Shown only for the picture: nothing paints in between.
        widget->show();
        // Only the visible part is grabbed and played, so a tall card is pictured only where it
        // shows.
        const QRect shown = shownPart(widget);
        const QPixmap picture = Kit::grabTransparent(widget, shown);
        widget->hide();
        // The grabbed rectangle is in the widget's coordinates and is moved into the stage's.
        play(kind, picture, shown.translated(widget->mapTo(on, QPoint(0, 0))), on, curve, reveal);
    });
}

void CleanupGhost::leave(Kind kind, QWidget* leaving, QWidget* stage, const Curve& curve)
{
    // Nothing plays for a widget already hidden or wholly scrolled out of view.
    if (!leaving->isVisible())
        return;
    const QRect shown = shownPart(leaving);
    if (shown.isEmpty())
        return;
    play(kind, Kit::grabTransparent(leaving, shown), shown.translated(leaving->mapTo(stage, QPoint(0, 0))), stage,
         curve);
}

// Repainted on every progress step through the onStep hook set in the constructor.
void CleanupGhost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Transition::paint(painter, m_picture, QRectF(m_place),
                      CleanupMotion::look(m_kind, m_progress.value(), m_reduce, m_trailing));
}
