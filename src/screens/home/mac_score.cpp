/*
 * Turns disk figures into a 0–100 health score, turns that score into a sentence, and formats
 * fractions as whole percents. Each function gives 0 for a total below one byte and clamps its
 * result into range.
 */
#include "screens/home/mac_score.h"

#include "engine/prefs/text.h"

#include <algorithm>
#include <cmath>

MacScore MacScore::of(qint64 total, qint64 free, qint64 safe, qint64 rest)
{
    if (total < 1)
        return {0};
    // In floating point throughout, so totals near the top of int64 neither
    // overflow nor lose the comparison with the bounds.
    const double disk = double(total);
    const double f = double(std::max<qint64>(free, 0)) / disk;
    // Free-space penalty by band. For example, 8 % free falls under 0.10 and costs 32, and 30 %
    // free or more costs nothing.
    const double p1 = f < 0.05 ? 45 : f < 0.10 ? 32 : f < 0.20 ? 18 : f < 0.30 ? 8 : 0;
    // Safe bytes cost 2.5 points per percent of the disk, capped at 25 (reached at 10 %). For
    // example, 4 % safe costs 10.
    const double p2 = std::min(250.0 * double(std::max<qint64>(safe, 0)) / disk, 25.0);
    const double p3 = std::min(100.0 * double(std::max<qint64>(rest, 0)) / disk, 10.0);
    // Worked case: 8 % free, 4 % safe and 2 % rest give 100 − 32 − 10 − 2 = 56, which phrase()
    // answers with the "asking for room" sentence.
    const double score = std::round(100.0 - p1 - p2 - p3); // std::round takes halves away from zero
    return {int(std::clamp(score, 0.0, 100.0))};
}

QString HomeWords::phrase(MacScore score)
{
    if (score.value >= 85)
        return Text::pick("Your computer is breathing easy.", "Tu equipo está respirando bien.");
    if (score.value >= 60)
        return Text::pick("Doing fine; there's some tidying to do.", "Va bien; hay algo que ordenar.");
    return Text::pick("Your computer is asking for room.", "Tu equipo pide espacio.");
}

QString HomeWords::percent(double fraction)
{
    if (std::isnan(fraction))
        return QStringLiteral("0 %");
    const double v = std::clamp(fraction, 0.0, 1.0) * 100.0;
    if (v > 0 && v < 1)
        return QStringLiteral("< 1 %");
    return QString::number(qint64(std::round(v))) + QStringLiteral(" %");
}

double HomeWords::recoverableFraction(qint64 total, qint64 safe)
{
    if (total < 1)
        return 0;
    return std::clamp(double(std::max<qint64>(safe, 0)) / double(total), 0.0, 1.0);
}
