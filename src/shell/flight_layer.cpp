/*
 * Animates each arrival as a chip that flies from the pointer to the quarantine row, then hands
 * the landing and the celebration to the model. land() records the chip and plays a timeline with
 * two cues: touchDown ends the flight and adds one to the model's arrivals, and a later cue
 * publishes the celebration. Every timeline step repaints, and paintEvent draws the chip at the
 * eased progress along the path.
 */
#include "shell/flight_layer.h"

#include "design/motion/easing.h"
#include "design/motion/motion_gate.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "shell/flight_path.h"
#include "shell/shell_style.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

FlightLayer::FlightLayer(AppModel& model, Anchor anchor, QWidget* parent)
    : QWidget(parent), m_model(model), m_anchor(std::move(anchor))
{
    setObjectName(QStringLiteral("flightLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_timeline.setOnStep([this] { update(); });
    // The default pointer reads the cursor only while the window shows; a cursor outside the layer
    // is clamped onto its edge, so the chip starts from the nearest point inside.
    m_pointer = [this]() -> std::optional<QPointF> {
        if (!window()->isVisible())
            return std::nullopt;
        return FlightPath::clampPointer(QPointF(mapFromGlobal(QCursor::pos())), QSizeF(size()));
    };
}

double FlightLayer::progress() const
{
    if (!m_chip)
        return 0;
    // Elapsed time over the flight length, then eased; 375 ms of 750 gives 0.5 before easing.
    return ease(Ease::EaseInOut, double(m_timeline.elapsedMs()) / double(FlightPath::kFlightMs));
}

std::optional<QPointF> FlightLayer::from() const
{
    return m_chip ? std::optional<QPointF>(m_chip->from) : std::nullopt;
}

void FlightLayer::touchDown()
{
    m_chip.reset();
    update();
    m_model.setArrivals(m_model.arrivals() + 1);
}

void FlightLayer::land(const Arrival& arrival)
{
    // One still in the air (or waiting for its celebration) lands now, so
    // no landing is ever lost.
    if (m_chip || m_celebrating) {
        // Stopping the timeline drops both pending cues, so their work is done here by hand: the
        // chip lands, then the earlier celebration is published before the new flight starts.
        m_timeline.stop();
        if (m_chip)
            touchDown();
        const Arrival previous = m_celebrating.value_or(arrival);
        m_celebrating.reset();
        m_model.setCelebration(previous);
    }
    const std::optional<QPointF> start = m_pointer ? m_pointer() : std::nullopt;
    // With reduce motion or no pointer to start from, the landing and the celebration take effect
    // at once and no chip is drawn.
    if (MotionGate::instance().reduceMotion() || !start) {
        m_model.setArrivals(m_model.arrivals() + 1);
        m_model.setCelebration(arrival);
        return;
    }
    m_chip = Chip{arrival, *start};
    m_celebrating = arrival;
    raise();
    // Both cues count from the start: landing at 750 ms, celebration at 1100 ms. The arrival is
    // captured by value, so the cue publishes this one whatever the model holds by then.
    m_timeline.play({{FlightPath::kFlightMs, [this] { touchDown(); }},
                     {FlightPath::kCelebrationMs, [this, arrival] {
                          m_celebrating.reset();
                          m_model.setCelebration(arrival);
                      }}});
}

//   ( ◖ 1.2 GB )   a capsule with the shield and the bytes, cyan rim and glow
void FlightLayer::paintChip(QPainter& painter, qint64 bytes, QPointF from, QPointF to, double t)
{
    const FlightPath::Look look = FlightPath::look(t);
    if (look.opacity <= 0)
        return;
    const QString text = Text::bytes(bytes);
    QFont font = ShellStyle::system(12.5, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Width is 12 padding, 12 for the shield, a 6 gap, the text and 12 padding; the height adds 7
    // above and below the taller of the text and the shield.
    const double w = 12 + 12 + 6 + metrics.horizontalAdvance(text) + 12;
    const double h = qMax(12.0, metrics.height()) + 14;
    const QPointF centre = FlightPath::point(t, from, to);
    const QRectF chip(centre.x() - w / 2, centre.y() - h / 2, w, h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    // Scaling about the centre keeps the chip's middle on the path as it shrinks.
    painter.translate(centre);
    painter.scale(look.scale, look.scale);
    painter.translate(-centre);
    Shadow::paintRoundedRect(painter, chip, h / 2, ShellStyle::withAlpha(Brand::cyan(), 0.45), 12);
    QPainterPath capsule;
    capsule.addRoundedRect(chip, h / 2, h / 2);
    painter.fillPath(capsule, ShellStyle::withAlpha(Theme::color(Adaptive::Card), 0.94));
    painter.setPen(QPen(ShellStyle::withAlpha(Brand::cyan(), 0.6), 1));
    painter.drawPath(capsule);
    const QRectF shield(chip.left() + 12, chip.center().y() - 6, 12, 12);
    Icons::paint(painter, shield, QStringLiteral("shield.lefthalf.filled"), Theme::accent(Accent::Blue));
    painter.setFont(font);
    painter.setPen(Theme::color(Adaptive::Ink));
    painter.drawText(QRectF(shield.right() + 6, chip.top(), metrics.horizontalAdvance(text) + 2, h),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void FlightLayer::paintEvent(QPaintEvent*)
{
    if (!m_chip)
        return;
    // The row is read on every paint, so the target follows the row if it moves mid-flight.
    const QRectF row = m_anchor ? m_anchor() : QRectF();
    if (row.isEmpty())
        return; // no anchor: no chip, the landing still comes
    QPainter painter(this);
    paintChip(painter, m_chip->arrival.bytes, m_chip->from, FlightPath::target(row), progress());
}
