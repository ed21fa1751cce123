#pragma once

#include <QtCore/QRectF>

class QPainter;

// A gauge ring: a flat track and an arc of the fraction from 12 o'clock,
// clockwise, in the blue-cyan gauge gradient. NaN draws as 0.
namespace RingPainter {
void paint(QPainter& painter, const QRectF& rect, double fraction, double lineWidth);
} // namespace RingPainter
