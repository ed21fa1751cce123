#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtGui/QColor>

#include <array>

class QPainter;

// How the live robot's eyes behave.
enum class EyeMood { Happy, Scanning, Surprised };

// The live robot's eyes, drawn in the visor picture's 600 x 740 space and
// driven by a look phase t in [0, 1) that runs through one 8-second cycle.
namespace Eyes {

inline constexpr double kWidth = 600.0;
inline constexpr double kHeight = 740.0;
inline constexpr std::array<QPointF, 2> kCentres{QPointF(268, 264), QPointF(395, 259)};

[[nodiscard]] QColor glow(); // #3FE0FF

// Where the eyes look at phase t, in design units.
[[nodiscard]] QPointF look(double t);
// The eyes' offset for a mood at phase t.
[[nodiscard]] QPointF offset(double t, EyeMood mood);
// How open the eyes are (1 open, 0.1 at the middle of a blink).
[[nodiscard]] double openness(double t, EyeMood mood);
// The left edge of the scanning band (160 to 450).
[[nodiscard]] double scanBandX(double t);

// Draws both eyes (and the scanning band) into a view of `size`.
void draw(QPainter& painter, const QSizeF& size, double t, EyeMood mood);

} // namespace Eyes
