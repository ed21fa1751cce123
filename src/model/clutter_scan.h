#pragma once

#include "engine/clutter/clutter_scanner.h"
#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/loose_file.h"
#include "inspection/media/media_report.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <stop_token>

// What one walk of the personal folders gives the clutter and media screens.
struct ClutterScan {
    // Files smaller than this are not looked at.
    static constexpr qint64 kMinFileBytes = 30'000;
    // Files of at least this size are large.
    static constexpr qint64 kLargeBytes = 500'000'000;

    // Roots that exist but can't be listed.
    QStringList blocked;
    // Files of the walk left out of every list because no path can name them
    // (names that are not valid UTF-8): unreadable to this app.
    ClutterScanner::Unlisted unreadable;
    QList<LooseFile> large;
    QList<LooseFile> forgotten;
    QList<DuplicateSet> duplicates;
    MediaReport media;

    // Walks the roots once and derives every list from that walk, with the
    // calling thread's disk I/O priority lowered meanwhile. Blocks. A stop
    // request ends the walk and the hashing early; the lists are then
    // incomplete.
    [[nodiscard]] static ClutterScan run(const QStringList& roots, const QDateTime& now,
                                         const std::stop_token& stop = {});

    bool operator==(const ClutterScan&) const = default;
};
