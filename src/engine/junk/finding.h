#pragma once

#include "engine/junk/place.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// One measured item of a catalog place.
struct Finding {
    // The item, exactly as the place located it (absolute path).
    QString path;
    Place place;
    // Allocated size; at least 1 for a finding the scanner returns.
    qint64 bytes = 0;
    // The item belongs to something running now.
    bool inUse = false;
    // The name shown for the item (nameOf), made with the finding where it
    // was measured, off the main thread.
    QString shownName = {};

    // Findings are identified by their path.
    [[nodiscard]] QString id() const { return path; }
    // The name shown: shownName; for a finding made without one, the file
    // name. Never reads the disk.
    [[nodiscard]] QString name() const;
    // The name shown for an item of `place`: the place's label; else, for
    // caches and logs, Catalog::displayName; else the file name. Reads the
    // disk (labels, launcher entries): call it off the main thread.
    [[nodiscard]] static QString nameOf(const QString& path, const Place& place);

    // Places compare by id.
    bool operator==(const Finding&) const = default;
};

inline size_t qHash(const Finding& f, size_t seed = 0) noexcept
{
    return qHashMulti(seed, f.path, f.place.id, f.bytes, f.inUse);
}
