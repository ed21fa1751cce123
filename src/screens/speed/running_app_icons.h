#pragma once

#include "inspection/system/process_sampler.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QIcon>

#include <optional>

// The icons of running apps, from their .desktop file's Icon key: a theme
// name through the icon theme, an absolute path as that image. Each .desktop
// file is read once per run, on the thread taking the sample (load, safe from
// any thread), never while painting; the icon is made on the main thread the
// first time it is asked for.
namespace RunningAppIcons {

// Reads the Icon keys of the apps not yet known.
void load(const QList<AppUsage>& apps);
// The icon of that .desktop file (main thread); null when it has none.
[[nodiscard]] QIcon icon(const std::optional<QString>& desktopFile);
// The icon a .desktop file's text names; null when it names none or one
// the theme lacks.
[[nodiscard]] QIcon fromEntry(const QByteArray& text);

} // namespace RunningAppIcons
