#pragma once

#include "inspection/media/media_file.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// Photos of one folder, taken close together, that look alike; one stays.
struct SimilarGroup {
    // The path of the photo that stays; one of `files`.
    QString keep;
    // Every photo of the group (at least two), in ascending date order.
    QList<MediaFile> files;
    // True when the user picked `keep`; false when the search did.
    bool chosenByYou = false;

    // The paths of `files`, in order, joined with "|".
    [[nodiscard]] QString id() const;
    // The photos other than `keep`, in the order of `files`.
    [[nodiscard]] QList<MediaFile> extra() const;
    // The bytes of `extra`.
    [[nodiscard]] qint64 saving() const;

    bool operator==(const SimilarGroup&) const = default;
};

inline size_t qHash(const SimilarGroup& group, size_t seed = 0)
{
    return qHashMulti(seed, group.keep, group.files, group.chosenByYou);
}
