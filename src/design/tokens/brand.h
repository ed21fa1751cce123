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

// The colours that follow the effective appearance (light or dark): the
// five grounds and inks, then what the kit adds so that every control and
// sheet keeps its contrast in either scheme.
enum class Adaptive {
    Ground,
    Card,
    Ink,
    InkSoft,
    Hairline,
    Edge,          // a control's boundary (checkbox, field, picker): 3:1 on card and ground
    SheetEdge,     // the rim of a sheet, dialog or popover over the dimmed page
    Scrim,         // what dims the page under a sheet
    DisabledFill,  // a disabled control's body
    DisabledInk,   // a disabled control's label
    MeterTrack,    // the edge of a meter's empty part (the score's capsules): 3:1 on the card
};

// The accents as text, symbols, edges and focus rings on the current
// appearance's grounds: the brand colour darkened in light and lightened in
// dark until it reads at 4.5:1, on a card, the ground and its own tint.
// Fills under white text keep the brand colours themselves.
enum class Accent { Blue, Cyan, Success, Warning, Danger, Gold, Focus };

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

// Gives the application the kit's style (over Fusion) and a palette of our
// colours in the current appearance; call again when the appearance changes.
void applyPalette();

// The appearance may have changed (the preference, the desktop's scheme):
// the palette follows and every window repaints at once, each widget
// reading its colours from the tokens as it paints.
void applyScheme();

[[nodiscard]] QColor color(Adaptive role, bool dark);
[[nodiscard]] inline QColor color(Adaptive role) { return color(role, isDark()); }

[[nodiscard]] QColor accent(Accent role, bool dark);
[[nodiscard]] inline QColor accent(Accent role) { return accent(role, isDark()); }

// A quiet symbol beside words (a folder before its path): the blue accent at
// 0.7, still 3:1 on the card and the ground in either appearance (the brand
// blue at 0.7 sinks into the dark card).
[[nodiscard]] QColor quietBlue(bool dark);
[[nodiscard]] inline QColor quietBlue() { return quietBlue(isDark()); }

// `color` laid over an opaque `ground`: the same look, painted as a copy
// instead of a blend where the ground is known to lie underneath.
[[nodiscard]] QColor over(const QColor& color, const QColor& ground);

// The contrast ratio of two opaque colours, 1 to 21, as the web's
// accessibility guidelines measure it (relative luminance of sRGB).
[[nodiscard]] double contrast(const QColor& a, const QColor& b);

} // namespace Theme
