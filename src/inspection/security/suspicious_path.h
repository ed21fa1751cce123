#pragma once

#include "inspection/security/verdict.h"
#include "platform/override_slot.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// How much a program's location alone says about it.
namespace SuspiciousPath {

// Hidden folders of common developer and desktop tools: a program inside
// one of them is not suspicious for being hidden.
[[nodiscard]] const QSet<QString>& knownDotFolders();

// risky below a temporary or shared folder; doubtful inside an unknown
// hidden folder; absent otherwise. The path is graded once as written with
// "." and ".." resolved, and, when the file exists, once more where it really
// lies after following links; the higher grade wins.
[[nodiscard]] std::optional<Verdict> level(const QString& path);

// The temporary and shared folders, each ending in "/": /tmp/, /var/tmp/,
// /dev/shm/ and their kin.
[[nodiscard]] QStringList temporaryFolders();

// Tests put their own temporary folders here, so that grading does not
// depend on where the test itself runs; empty: the real ones.
OverrideSlot<QStringList>& temporaryFoldersSlot();
using ScopedTemporaryFolders = ScopedOverride<QStringList, &temporaryFoldersSlot>;

} // namespace SuspiciousPath
