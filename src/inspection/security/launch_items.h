#pragma once

#include "inspection/security/launch_item.h"
#include "inspection/security/signing.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <utility>

// Finds the programs that start on their own, the program each really runs,
// and who answers for it. Reads the XDG autostart entries and the enabled
// systemd services of the user, of all users and of the system, each
// presented as the dictionary parse() reads.
namespace LaunchItems {

// (folder, scope) of the autostart entries and systemd units, in scan order.
[[nodiscard]] QList<std::pair<QString, LaunchItem::Scope>> folders();

// Executable names of shell and script interpreters.
[[nodiscard]] const QSet<QString>& interpreters();

// One item from a parsed property list (or an autostart entry presented as
// one). The signer is left as unsigned; scan() fills it in.
[[nodiscard]] LaunchItem parse(const QVariantMap& dict, const QString& plist, LaunchItem::Scope scope);

// Most concerning first; within a level, labels from Z to A; stable.
void sort(QList<LaunchItem>& items);

// Blocks while package records are read and files summed.
[[nodiscard]] QList<LaunchItem> scan();
// The same with the records of a whole check.
[[nodiscard]] QList<LaunchItem> scan(Signing::Index& index);

} // namespace LaunchItems
