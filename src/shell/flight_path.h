#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <optional>

// The path and looks of the chip that flies moved bytes into the quarantine row.
namespace FlightPath {

inline constexpr qint64 kFlightMs = 750;
// The celebration opens this long after the start (the landing plus 0.35 s).
inline constexpr qint64 kCelebrationMs = 1100;
// The chip rises this far above the higher end before it drops.
inline constexpr double kArc = 140;
// The landing point sits this far in from the row's leading edge.
inline constexpr double kAnchorInset = 26;

struct Look {
    double scale = 1.0;
    double opacity = 1.0;

    bool operator==(const Look&) const = default;
};

// The quadratic curve from `from` to `to` through a control point above
// both ends; `t` is clamped to 0...1. Coordinates: y grows downwards.
[[nodiscard]] QPointF point(double t, QPointF from, QPointF to);

// Shrinks to half size; fades out over the last 15 %.
[[nodiscard]] Look look(double t);

// Where the chip lands in the quarantine row's rectangle.
[[nodiscard]] QPointF target(const QRectF& row);

// The pointer in a content area of `size`: clamped into it. Absent when
// there is no pointer to read.
[[nodiscard]] std::optional<QPointF> clampPointer(std::optional<QPointF> pointer, const QSizeF& size);

} // namespace FlightPath
