#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// Finds an installed application by its id through its "<id>.desktop" entry
// in the XDG application folders, and names it in the chosen language
// (Name[es] for Spanish when present, else Name), read through
// DesktopEntries. Safe from any thread.
namespace AppLookup {

// The app's name, or absent when no installed app has this id.
[[nodiscard]] std::optional<QString> displayName(const QString& id, bool spanish);

// The same, searching only the given folders, in order.
[[nodiscard]] std::optional<QString> displayNameIn(const QStringList& folders, const QString& id,
                                                   bool spanish);

using Source = std::function<std::optional<QString>(const QString& id, bool spanish)>;
// Replaces the lookup (tests); an empty source restores the real one.
void setSource(Source source);

} // namespace AppLookup
