#pragma once

#include "platform/override_slot.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>

// When a file arrived where it is. Linux records no date a file was added to
// its folder; its change time (ctime) comes closest: a download, an unpacked
// archive or a copy may carry the modification time over from elsewhere, but
// the change time is always set here, when the file was written or moved in.
// Read without following a link; absent when it can't be read.
namespace FileArrival {

[[nodiscard]] std::optional<QDateTime> of(const QString& path);

using Reader = std::function<std::optional<QDateTime>(const QString& path)>;
OverrideSlot<Reader>& readerSlot();

// Replaces the reading while it lives: a test can't set a change time.
using ScopedReader = ScopedOverride<Reader, &readerSlot>;

} // namespace FileArrival
