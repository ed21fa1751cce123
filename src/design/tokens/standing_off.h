#pragma once

#include <QtGui/QColor>

namespace Theme {

// `color` laid over an opaque `ground`, made to stand off it by `minimum`
// (3 for an edge): first more opaque, up to the colour itself, then darkened
// towards black on a light ground or lightened towards white on a dark one,
// each only as far as it takes. Already standing off, it comes back as laid;
// opaque either way.
[[nodiscard]] QColor standingOff(const QColor& color, const QColor& ground, double minimum);

} // namespace Theme
