#pragma once

#include "inspection/security/launch_item.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <utility>

// Finds the programs that start on their own, the program each really runs,
// and who signed it. Reads the launchd property lists of the user, of all
// users and of the system, and the XDG autostart entries.
namespace LaunchItems {

// (folder, scope) of the launchd property lists, in scan order.
[[nodiscard]] QList<std::pair<QString, LaunchItem::Scope>> folders();

// Executable names of shell and script interpreters.
[[nodiscard]] const QSet<QString>& interpreters();

// One item from a parsed property list (or an autostart entry presented as
// one). The signer is left as unsigned; scan() fills it in.
[[nodiscard]] LaunchItem parse(const QVariantMap& dict, const QString& plist, LaunchItem::Scope scope);

// Most concerning first; within a level, labels from Z to A; stable.
void sort(QList<LaunchItem>& items);

// Blocks while signatures are checked.
[[nodiscard]] QList<LaunchItem> scan();

} // namespace LaunchItems
