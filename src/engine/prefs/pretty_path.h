#pragma once

#include <QtCore/QString>

// Short, localised breadcrumbs of where a file lies below the home folder.
namespace PrettyPath {

// A personal-folder name ("Downloads", "Music", ...) in the current language;
// any other name comes back unchanged.
[[nodiscard]] QString localized(const QString& name);

// The breadcrumb of the folder holding `path`: "Downloads › Setup › old",
// "Home" for a file directly in home, the full folder path outside home.
[[nodiscard]] QString folder(const QString& path, const QString& home);

} // namespace PrettyPath
