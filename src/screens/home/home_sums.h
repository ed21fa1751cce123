#pragma once

#include "engine/base/module.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class AppModel;

// What the home screen adds up over the model's results, once per model
// change. Every byte sum saturates at the int64 limit instead of wrapping.
struct HomeSums {
    qint64 safeBytes = 0;    // the safe findings
    qint64 junkBytes = 0;    // every finding
    qint64 dupBytes = 0;     // spare copies × each copy's size
    qint64 copies = 0;       // spare copies
    qint64 largeBytes = 0;
    qint64 similarCount = 0; // look-alike photos other than the kept one
    qint64 similarBytes = 0;
    qint64 videoBytes = 0;   // heavy videos
    qint64 cloudBytes = 0;
    qint64 unusedApps = 0;
    qint64 unusedBytes = 0;
    int findings = 0;
    int duplicateSets = 0;
    int large = 0;
    int similarGroups = 0;
    int heavyVideos = 0;
    int cloudFiles = 0;
    // A cloud drive with downloads to free exists here; without one, the
    // cloud line and tile are not shown.
    bool cloudDrive = true;
    bool operator==(const HomeSums&) const = default;

    // junk + spare copies: what the reveal counts to.
    [[nodiscard]] qint64 found() const;
    // found − safe, never below 0: what lowers the score as clutter.
    [[nodiscard]] qint64 rest() const;

    [[nodiscard]] static HomeSums of(const AppModel& model, const QDateTime& now);
};

// a + b, held at the int64 limit.
[[nodiscard]] qint64 saturatingAdd(qint64 a, qint64 b);

// One recommendation: the look's module, the title, the amount, its risk and
// where a tap goes.
struct Recommendation {
    Module look;
    QString title;
    qint64 bytes = 0;
    bool low = false;
    Module opens;
    bool operator==(const Recommendation&) const = default;
};

// The optional tiles in their fixed order; absent ones close up.
[[nodiscard]] QList<Recommendation> recommendations(const HomeSums& sums);
