#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

// Facts about the file system that holds a path.
namespace Volume {

struct Space {
    qint64 total = 0;
    qint64 free = 0;
    bool operator==(const Space&) const = default;
};

// Whether a symbolic link at the end of a path stands for itself or for what
// it points at.
enum class FinalLink { notFollowed, followed };

// The device the path lives on (st_dev), or absent when it can't be read. A
// link at the end of the path is not followed unless asked.
[[nodiscard]] std::optional<quint64> deviceOf(const QString& path, FinalLink link = FinalLink::notFollowed);

// Capacity and the space an unprivileged user may still write (statvfs);
// {0, 0} when it can't be read. A single system call: cheap at every redraw.
[[nodiscard]] Space space(const QString& path);

// Tests and the gallery put a reader of their own here (a fixed 38 GB free
// of 500); empty: statvfs.
using SpaceReader = std::function<Space(const QString& path)>;
OverrideSlot<SpaceReader>& spaceSlot();
using ScopedSpace = ScopedOverride<SpaceReader, &spaceSlot>;

// A name to show for the volume holding the path, from its mount point.
[[nodiscard]] QString displayName(const QString& path);

} // namespace Volume
