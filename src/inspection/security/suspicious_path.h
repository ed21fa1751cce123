#pragma once

#include "inspection/security/verdict.h"

#include <QtCore/QSet>
#include <QtCore/QString>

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

} // namespace SuspiciousPath
