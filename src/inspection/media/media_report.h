#pragma once

#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/loose_file.h"
#include "inspection/media/similar_group.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

// What the user's photos and videos cost: exact copies, look-alike photos,
// heavy videos and screenshots. Default-constructed: the empty report.
struct MediaReport {
    int photos = 0;
    int videos = 0;
    // Identical photos and videos, as the duplicate finder orders them.
    QList<DuplicateSet> duplicates;
    // Look-alike photo groups, largest saving first.
    QList<SimilarGroup> similar;
    // Videos of 100 000 000 bytes or more, largest first.
    QList<LooseFile> heavyVideos;
    // Screenshot images, earliest added first.
    QList<LooseFile> screenshots;

    // What removing every surplus copy and every look-alike but the kept
    // one would free.
    [[nodiscard]] qint64 extraBytes() const;

    bool operator==(const MediaReport&) const = default;
};
