#pragma once

#include "engine/base/world_colors.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QLinearGradient>

#include <optional>

// The fixed brand colours, sRGB at full opacity.
namespace Brand {

[[nodiscard]] QColor blue();    // the primary accent
[[nodiscard]] QColor cyan();    // the secondary accent: pulses, gauges, charts
[[nodiscard]] QColor navy();    // shadows
[[nodiscard]] QColor success();
[[nodiscard]] QColor warning();
[[nodiscard]] QColor danger();
[[nodiscard]] QColor gold();
// The system's neutral grey: what is a file, not a folder, on the disk map.
[[nodiscard]] QColor systemGray();

// The call-to-action fill: three evenly spaced stops from the top-left corner
// of `rect` to its bottom-right corner.
[[nodiscard]] QLinearGradient cta(const QRectF& rect);

[[nodiscard]] constexpr QColor toColor(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

} // namespace Brand

// The five colours that follow the effective appearance (light or dark).
enum class Adaptive { Ground, Card, Ink, InkSoft, Hairline };

namespace Theme {

// The appearance everything is drawn in now: the "appearance" preference
// when it forces light or dark, else the system's colour scheme. Both are
// kept resolved (LivePrefs, the last palette change), so a read is a few
// atomics.
[[nodiscard]] bool isDark();

// The system's scheme may have changed (a desktop-settings signal): read it
// again at the next isDark().
void refreshSystemScheme();

// Pins the appearance (the gallery, tests); nullopt follows the preference again.
void forceDark(std::optional<bool> dark);

// What the desktop prefers when the preference follows the system (the
// settings portal, else the platform palette read before ours); nullopt
// asks the platform each time.
void setSystemDark(std::optional<bool> dark);

// Gives the application the Fusion style and a palette of our colours in
// the current appearance; call again when the appearance changes.
void applyPalette();

[[nodiscard]] QColor color(Adaptive role, bool dark);
[[nodiscard]] inline QColor color(Adaptive role) { return color(role, isDark()); }

// `color` laid over an opaque `ground`: the same look, painted as a copy
// instead of a blend where the ground is known to lie underneath.
[[nodiscard]] QColor over(const QColor& color, const QColor& ground);

} // namespace Theme
