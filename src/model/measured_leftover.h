#pragma once

#include "engine/apps/apps_scanner.h"

#include <QtCore/QtGlobal>

// A leftover of an app and the disk it takes (0 for a link or what can't be
// read).
struct MeasuredLeftover {
    AppsScanner::Leftover leftover;
    qint64 bytes = 0;
    bool operator==(const MeasuredLeftover&) const = default;
};
