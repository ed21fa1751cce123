#pragma once

#include "platform/override_slot.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

// Where a downloaded file came from, as the browser recorded it: the extended
// attribute "user.xdg.origin.url". The text is only ever shown, never opened.
namespace DownloadOrigin {

// The recorded address; absent when there is none or it cannot be read.
[[nodiscard]] std::optional<QString> of(const QString& path);

using Reader = std::function<std::optional<QString>(const QString& path)>;
OverrideSlot<Reader>& readerSlot();

// Replaces the attribute reader while it lives, so tests can answer for any file.
using ScopedReader = ScopedOverride<Reader, &readerSlot>;

} // namespace DownloadOrigin
