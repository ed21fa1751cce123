#pragma once

#include "engine/quarantine/quarantine.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Files that belong to another item and go wherever it goes, together or not
// at all: a Trash item's record (TrashFolder), an emulator device's pointer
// (Simulators). A put-back returns both, so the desktop's Trash or the
// emulator sees the item again.
namespace Companions {

// The file that travels with an item, when it has one.
[[nodiscard]] std::optional<QString> of(const QString& item);

// The entries of a quarantine batch as the user counts them: a companion that
// travelled with its item in the same batch is left out, so the pair counts
// once. Reads only the paths.
[[nodiscard]] QList<Quarantine::Entry> counted(const QList<Quarantine::Entry>& entries);

} // namespace Companions
