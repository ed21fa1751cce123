/*
 * Draws the picture of a row that enters or leaves: lookAt turns progress into opacity, vertical
 * offset and scale; play puts a RowGhost over the row's place, widened for the rise, starts its
 * progress and deletes it when finished; and paintEvent draws the picture centred with the current
 * look.
 */
#include "screens/quarantine/row_transition.h"

#include "design/motion/motion_gate.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace {

constexpr double kEnterRise = 12.0;
constexpr double kLeaveRise = 16.0;
constexpr double kLeaveScale = 0.94;
// Room around the row for the picture's rise.
constexpr int kMargin = 20;

} // namespace

// For example, Enter at 0.5 gives opacity 0.5 and dy -6, and Leave at 0.5 gives opacity 0.5, dy -8
// and scale 0.97.
RowGhost::Look RowGhost::lookAt(Kind kind, double progress, bool reduceMotion)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    if (kind == Kind::Enter)
        return {t, reduceMotion ? 0.0 : -kEnterRise * (1.0 - t), 1.0};
    return {1.0 - t, reduceMotion ? 0.0 : -kLeaveRise * t, reduceMotion ? 1.0 : 1.0 - (1.0 - kLeaveScale) * t};
}

RowGhost::RowGhost(Kind kind, const QPixmap& picture, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_picture(picture), m_reduce(MotionGate::instance().reduceMotion())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progress.setClamped(true);
    m_progress.setOnStep([this] { update(); });
}

void RowGhost::play(Kind kind, const QPixmap& picture, const QRect& geometry, QWidget* parent,
                    std::function<void()> done)
{
    auto* ghost = new RowGhost(kind, picture, parent);
    // Widened by kMargin above and below, so a rise of up to 16 points stays inside the widget.
    ghost->setGeometry(geometry.adjusted(0, -kMargin, 0, kMargin));
    ghost->raise();
    ghost->show();
    ghost->m_progress.setOnFinished([ghost, done = std::move(done)] {
        if (done)
            done();
        ghost->deleteLater();
    });
    // The done callback runs before the ghost is queued for deletion.
    ghost->m_progress.start(1.0, MotionGate::instance().gate(Motion::soft(), MotionGate::Change::Fade));
}

void RowGhost::paintEvent(QPaintEvent*)
{
    const Look look = lookAt(m_kind, m_progress.value(), m_reduce);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(look.opacity);
    const QSizeF size = m_picture.deviceIndependentSize();
    // kMargin brings the picture back to the row's own place within the widened widget, and dy
    // then lifts it.
    const QPointF centre(width() / 2.0, kMargin + size.height() / 2.0 + look.dy);
    painter.translate(centre);
    painter.scale(look.scale, look.scale);
    painter.drawPixmap(QPointF(-size.width() / 2.0, -size.height() / 2.0), m_picture);
}
