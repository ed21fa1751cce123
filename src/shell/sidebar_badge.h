#pragma once

#include "engine/clutter/duplicate_set.h"
#include "engine/junk/finding.h"
#include "engine/apps/installed_app.h"
#include "engine/base/module.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class AppModel;

// What the badges read of the model, copied cheaply (shared lists).
struct BadgeFacts {
    bool scannedOnce = false;
    QList<Finding> findings;
    bool clutterDone = false;
    QList<DuplicateSet> duplicates;
    qint64 mediaExtraBytes = 0;
    std::optional<qint64> mapRootBytes; // absent before a disk map
    QList<InstalledApp> apps;
    bool hasBatches = false;
    qint64 quarantined = 0;

    [[nodiscard]] static BadgeFacts of(const AppModel& model);
};

// The text of a sidebar row's badge, absent when the row shows none:
// cleanup, clutter, media, the disk map and the quarantine show bytes, apps
// the count of apps unused for 90 days.
[[nodiscard]] std::optional<QString> badge(Module module, const BadgeFacts& facts, const QDateTime& now);
[[nodiscard]] std::optional<QString> badge(Module module, const AppModel& model, const QDateTime& now);
