#pragma once

#include "design/motion/timeline.h"
#include "model/arrival.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppModel;

// Flies the bytes of each move from the pointer into the quarantine row:
// the chip lands after 0.75 s (the model's arrivals + 1, the row glows) and
// the celebration opens 0.35 s later. Under reduce motion, or without a
// pointer, both happen at once. Takes no clicks.
class FlightLayer : public QWidget {
    Q_OBJECT

public:
    using Pointer = std::function<std::optional<QPointF>()>;
    using Anchor = std::function<QRectF()>;

    // `anchor`: the quarantine row in this layer's coordinates (empty when
    // not on screen). `pointer`: the mouse in this layer's coordinates.
    FlightLayer(AppModel& model, Anchor anchor, QWidget* parent);

    void setPointer(Pointer pointer) { m_pointer = std::move(pointer); }

    // Starts the flight of a new arrival; one in the air lands at once first.
    void land(const Arrival& arrival);

    [[nodiscard]] bool flying() const { return m_chip.has_value(); }
    // Eased progress of the chip, 0 to 1.
    [[nodiscard]] double progress() const;
    [[nodiscard]] std::optional<QPointF> from() const;

    // The chip at `t` (0 to 1) on its way from `from` to `to`.
    static void paintChip(QPainter& painter, qint64 bytes, QPointF from, QPointF to, double t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Chip {
        Arrival arrival;
        QPointF from;
    };

    void touchDown();

    AppModel& m_model;
    Anchor m_anchor;
    Pointer m_pointer;
    Timeline m_timeline;
    std::optional<Chip> m_chip;          // flying
    std::optional<Arrival> m_celebrating; // landed, celebration still to come
};
