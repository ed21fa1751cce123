#pragma once

#include <QtCore/QString>

// Where this app itself lives, so the screens that look at programs never
// flag or offer to switch off their own.
namespace OwnPaths {

// The running program, canonical: the AppImage it was started from when it
// runs from one ($APPIMAGE), else the executable itself.
[[nodiscard]] QString app();

// Our autostart entry (what "Open at login" writes), canonical where it
// exists; read afresh on every call, so a test's config home is heard.
[[nodiscard]] QString autostartEntry();

} // namespace OwnPaths
