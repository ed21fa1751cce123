#pragma once

#include "screens/activity/activity_weeks.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;

// The bar chart of freed bytes per week: one bar per week in decimal
// gigabytes, filled cyan at the top to blue at the bottom, a grid line and a
// "%.1f GB" label per tick on the trailing side, the week labels below.
namespace WeeklyBarChart {

static constexpr double kHeight = 220;
static constexpr double kBarRadius = 6;

// The y axis for a largest value (in GB): ticks from 0 in steps of 1, 2, 2.5
// or 5 times a power of ten (2.5 only for steps of 2.5 or more, so one
// decimal never rounds a tick), never finer than 0.1; 0 to 1 when nothing is
// above 0. `top` is the last tick.
struct Axis {
    double step = 0;
    double top = 0;
    QList<double> ticks;
};
[[nodiscard]] Axis axis(double largest);

// "1.5 GB": one decimal and a dot in every language.
[[nodiscard]] QString tickLabel(double value);

// Bytes as the chart's unit (decimal GB); negative amounts count 0.
[[nodiscard]] double gigabytes(qint64 bytes);

// Where things go inside `rect`.
struct Layout {
    QRectF plot;        // the bars' area; y = 0 at its bottom
    QList<QRectF> bars; // one per week (empty rects for weeks at 0)
    QList<QRectF> labels;
    Axis axis;
};
[[nodiscard]] Layout layout(const QRectF& rect, const QList<ActivityWeeks::Week>& weeks);

void paint(QPainter& painter, const QRectF& rect, const QList<ActivityWeeks::Week>& weeks, bool dark);

} // namespace WeeklyBarChart
