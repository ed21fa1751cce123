#pragma once

#include <QtCore/QRect>
#include <QtGui/QRegion>

// The pixels a region covers (its rectangles never overlap).
[[nodiscard]] inline qint64 regionArea(const QRegion& region)
{
    qint64 area = 0;
    for (const QRect& r : region)
        area += qint64(r.width()) * r.height();
    return area;
}
