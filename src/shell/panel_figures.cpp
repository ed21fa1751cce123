/*
 * Turns fractions and byte counts into the panel's percent texts; diskDetail feeds usedFraction
 * into percent, and percentDetail uses percent alone.
 */
#include "shell/panel_figures.h"

#include "engine/prefs/text.h"

#include <algorithm>
#include <cmath>

int PanelFigures::percent(double fraction)
{
    if (std::isnan(fraction) || fraction <= 0)
        return 0;
    // The cap comes before scaling, so 1.7 gives 100, and truncation rather than rounding makes
    // 0.999 give 99.
    return static_cast<int>(std::trunc(std::min(fraction, 1.0) * 100));
}

double PanelFigures::usedFraction(qint64 total, qint64 free)
{
    if (total <= 0)
        return 0;
    return std::clamp(double(total - free) / double(total), 0.0, 1.0);
}

QString PanelFigures::diskDetail(qint64 total, qint64 free)
{
    return Text::pick("%1 % used", "%1 % usado").arg(percent(usedFraction(total, free)));
}

QString PanelFigures::percentDetail(double fraction, bool charging)
{
    QString text = QStringLiteral("%1 %").arg(percent(fraction));
    if (charging)
        text += QStringLiteral(" \u26A1\uFE0E");
    return text;
}
