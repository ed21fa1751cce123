#pragma once

#include "design/tokens/pose.h"
#include "engine/apps/cloud_file.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

// What the cloud screen shows, from the model's values: pure functions.
namespace CloudRows {

// NoDrive: this computer keeps no cloud drive whose downloads can be
// dropped, so there is nothing to search or free.
enum class Body { Scanning, Start, Empty, List, NoDrive };

[[nodiscard]] Body body(bool scanning, bool done, bool empty, bool drive = true);
[[nodiscard]] std::optional<Pose> pose(bool scanning, bool done, bool empty);
// The bytes of the listed files that are chosen; a chosen path no longer
// listed counts nothing. Saturated.
[[nodiscard]] qint64 chosenBytes(const QList<CloudFile>& files, const QSet<QString>& chosen);
[[nodiscard]] qint64 totalBytes(const QList<CloudFile>& files);
// The name of the folder holding `path`; the drive's own folder reads "Cloud drive".
[[nodiscard]] QString folderName(const QString& path);
// The bar can act: something chosen and no scan or drop running.
[[nodiscard]] bool barEnabled(qint64 chosenBytes, bool busy);

namespace Texts {
[[nodiscard]] QString title();
// What the screen is for; with no drive, why it has nothing to free.
[[nodiscard]] QString subtitle(bool drive = true);
[[nodiscard]] QString pill(qsizetype files, qint64 bytes);
[[nodiscard]] QString scanning();
[[nodiscard]] QString start();
[[nodiscard]] QString search();
[[nodiscard]] QString empty();
[[nodiscard]] QString noDrive();
[[nodiscard]] QString barText();
[[nodiscard]] QString barButton(qint64 bytes);
} // namespace Texts

} // namespace CloudRows
