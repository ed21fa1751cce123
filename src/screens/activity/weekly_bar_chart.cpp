/*
 * Lays out and paints the weekly bar chart of freed bytes. `layout` finds the largest week in
 * gigabytes, asks `axis` for rounded ticks, and sizes the label columns with the axis font. It
 * then divides the plot into equal slots, one per week, with a bar and a label rectangle in each.
 * `paint` draws from that same layout in three passes: grid lines with their tick labels, then the
 * bars, then the week labels. Because `layout` is pure, the bars and labels the tests measure are
 * the ones that get drawn.
 */
#include "screens/activity/weekly_bar_chart.h"

#include "design/components/chips.h"
#include "design/tokens/brand.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLabelGap = 6;
// The bar takes 56% of its slot and is centred in it, so neighbouring bars are 44% of a slot
// apart.
constexpr double kBarShare = 0.56; // of each week's slot
constexpr double kMinStep = 0.1;
constexpr int kTargetIntervals = 4;

QFont axisFont() { return systemFont(11); }

} // namespace

namespace WeeklyBarChart {

double gigabytes(qint64 bytes) { return static_cast<double>(std::max<qint64>(bytes, 0)) / 1e9; }

Axis axis(double largest)
{
    Axis out;
    // The test is written as `!(largest > 0)` so that NaN also falls through to 1. With a largest
    // of 1 the axis has a step of 0.5 and ticks 0, 0.5 and 1.
    if (!(largest > 0) || !std::isfinite(largest))
        largest = 1;
    const double rough = largest / kTargetIntervals;
    // k is the decade of a quarter of the largest value. For 3.7 GB, rough is 0.925 and k is -1.
    const int k = static_cast<int>(std::floor(std::log10(rough)));
    // Steps written as multiples of a power of ten computed once, so 0.1 is
    // 1 / 10 and not 1 * 0.1000…01.
    const double power = k >= 0 ? std::pow(10.0, k) : 1.0 / std::pow(10.0, -k);
    double step = 10 * power;
    // Picks the first multiple that covers rough. For 3.7: 0.1 and 0.2 are too small, 2.5 is
    // skipped since k < 0, 0.5 is too small, and 1.0 fits, giving ticks 0 to 4. For 9: k is 0 and
    // 2.5 fits, giving ticks 0, 2.5, 5, 7.5 and 10.
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m == 2.5 && k < 0)
            continue;
        if (m * power >= rough) {
            step = m * power;
            break;
        }
    }
    // Tiny values land here. For 0.01 GB the loop gives 0.005, which is raised to 0.1, so the
    // ticks are 0 and 0.1.
    step = std::max(step, kMinStep);
    // The 1e-9 keeps a quotient that sits a rounding error above a whole number from adding a
    // needless extra tick.
    const double count = std::ceil(largest / step - 1e-9);
    out.step = step;
    out.top = count * step;
    for (int i = 0; i <= static_cast<int>(count); ++i)
        out.ticks.append(i * step);
    return out;
}

QString tickLabel(double value) { return QString::asprintf("%.1f GB", value); }

Layout layout(const QRectF& rect, const QList<ActivityWeeks::Week>& weeks)
{
    Layout out;
    double largest = 0;
    for (const ActivityWeeks::Week& week : weeks)
        largest = std::max(largest, gigabytes(week.bytes));
    out.axis = axis(largest);

    const QFontMetricsF metrics(axisFont());
    double labelWidth = 0;
    for (const double tick : out.axis.ticks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(tickLabel(tick)));
    const double lineHeight = metrics.height();
    // Half a line is left above so the top tick's label, centred on its line, is not clipped. A
    // line plus the gap is left below for the week labels, and the widest tick label plus the gap
    // is left on the trailing side.
    out.plot = QRectF(rect.left(), rect.top() + lineHeight / 2, rect.width() - labelWidth - kLabelGap,
                      rect.height() - lineHeight / 2 - lineHeight - kLabelGap);
    if (weeks.isEmpty() || out.plot.width() <= 0 || out.plot.height() <= 0)
        return out;
    const double slot = out.plot.width() / static_cast<double>(weeks.size());
    const double barWidth = slot * kBarShare;
    for (qsizetype i = 0; i < weeks.size(); ++i) {
        const double x = out.plot.left() + slot * static_cast<double>(i);
        // Heights are clamped to the axis top. A week of 0 bytes gets a rectangle of height 0,
        // which `paint` skips.
        const double height = out.plot.height() * std::min(1.0, gigabytes(weeks[i].bytes) / out.axis.top);
        out.bars.append(QRectF(x + (slot - barWidth) / 2, out.plot.bottom() - height, barWidth, height));
        out.labels.append(QRectF(x, out.plot.bottom() + kLabelGap, slot, lineHeight));
    }
    return out;
}

void paint(QPainter& painter, const QRectF& rect, const QList<ActivityWeeks::Week>& weeks, bool dark)
{
    const Layout lay = layout(rect, weeks);
    if (lay.plot.width() <= 0 || lay.plot.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = axisFont();
    painter.setFont(font);
    const QColor soft = Theme::color(Adaptive::InkSoft, dark);
    const QColor grid = Theme::color(Adaptive::Hairline, dark);

    for (const double tick : lay.axis.ticks) {
        const double y = lay.plot.bottom() - lay.plot.height() * tick / lay.axis.top;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(lay.plot.left(), y), QPointF(lay.plot.right(), y));
        painter.setPen(soft);
        const QFontMetricsF metrics(font);
        // The label's rectangle is centred on the tick's line and runs to the trailing edge of the
        // whole rect.
        painter.drawText(QRectF(lay.plot.right() + kLabelGap, y - metrics.height() / 2, rect.right() - lay.plot.right(),
                                metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, tickLabel(tick));
    }

    painter.setPen(Qt::NoPen);
    for (const QRectF& bar : lay.bars) {
        if (bar.height() <= 0)
            continue;
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, Brand::cyan());
        fill.setColorAt(1, Brand::blue());
        painter.setBrush(fill);
        // The radius is capped at half the bar's width and height, so a short bar is drawn as a
        // capsule instead of with overlapping corners.
        const double radius = std::min({kBarRadius, bar.width() / 2, bar.height() / 2});
        painter.drawRoundedRect(bar, radius, radius);
    }

    painter.setPen(soft);
    for (qsizetype i = 0; i < lay.labels.size(); ++i) {
        const QFontMetricsF metrics(font);
        // `lay.labels` was built from the same `weeks`, one per week, so index i names the same
        // week in both lists.
        const QString text = metrics.elidedText(weeks[i].label, Qt::ElideRight, lay.labels[i].width());
        painter.drawText(lay.labels[i], Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.restore();
}

} // namespace WeeklyBarChart
