#pragma once

#include "platform/override_slot.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>

// When the user last opened an application, as the desktop's search index
// records it. Linux desktops keep no such record for an app folder, so the
// real reading is always absent: no app is ever judged unused for lack of use.
namespace LastUsed {

[[nodiscard]] std::optional<QDateTime> of(const QString& appPath);

using Reader = std::function<std::optional<QDateTime>(const QString& appPath)>;
OverrideSlot<Reader>& readerSlot();

// Replaces the reading while it lives, so tests can date any app.
using ScopedReader = ScopedOverride<Reader, &readerSlot>;

} // namespace LastUsed
