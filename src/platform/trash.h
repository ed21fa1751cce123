#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>

#include <functional>

// The desktop's Trash (freedesktop.org Trash, through QFile::moveToTrash):
// the item is renamed into the Trash of its volume with a record of where it
// came from, so the file manager can put it back. A symbolic link goes in as
// the link; what it points at stays. Nothing is ever copied or deleted: an
// item that can't be renamed there stays where it was.
namespace Trash {

struct Result {
    bool moved = false;
    // The system's words when not moved; empty when no Trash could be found.
    QString reason;
    bool operator==(const Result&) const = default;
};

Result move(const QString& path);

using Mover = std::function<Result(const QString& path)>;
OverrideSlot<Mover>& moverSlot();

// Replaces the Trash while it lives, so tests can refuse any item.
using ScopedMover = ScopedOverride<Mover, &moverSlot>;

} // namespace Trash
