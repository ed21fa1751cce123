#pragma once

#include "design/mascot/eyes.h"
#include "design/motion/keyframes.h"
#include "design/tokens/pose.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <optional>

class QPainter;

// The mascot's movement, as functions of the ambient clock's time t (seconds).
namespace RobotMotion {

inline constexpr double kBreathCycle = 4.8;
inline constexpr double kLiveAmplitude = 5.0;
inline constexpr double kRestPhase = 0.2; // eyes centred and open

// Rises by `amplitude` and sinks back over the first 80 % of each cycle, then
// rests: never positive (the robot only rises), 0 from 3.84 s to 4.8 s.
[[nodiscard]] double breathingOffset(double t, double amplitude);
// The eyes' phase in their 8-second cycle.
[[nodiscard]] double lookPhase(double t);

} // namespace RobotMotion

// One frame of a pose robot.
struct RobotFrame {
    Pose pose = Pose::Principal;
    std::optional<Pose> previous; // fading out while `change` runs to 1
    double change = 1.0;
    bool reduceMotion = false;
    double offsetY = 0.0;
    Hop hop;
};

// One frame of the live robot: the visor with eyes drawn on top.
struct LiveRobotFrame {
    EyeMood mood = EyeMood::Happy;
    std::optional<EyeMood> previous; // fading out while `change` runs to 1
    double change = 1.0;
    double phase = RobotMotion::kRestPhase;
    double offsetY = 0.0;
    Hop hop;
};

namespace RobotPainter {

// The pose picture's height for a width (its aspect ratio; 600 x 740 if missing).
[[nodiscard]] double heightFor(Pose pose, double width);
// Draws the robot into `rect` (the picture's box), with its shadow.
void paint(QPainter& painter, const QRectF& rect, const RobotFrame& frame);

} // namespace RobotPainter

namespace LiveRobotPainter {

// Always width x 740 / 600.
[[nodiscard]] double heightFor(double width);
void paint(QPainter& painter, const QRectF& rect, const LiveRobotFrame& frame);
// Where the eyes and their glow reach in a robot drawn into `rect`, in any
// mood and phase: all that a glance, a blink or a scan changes.
[[nodiscard]] QRectF eyeArea(const QRectF& rect);

} // namespace LiveRobotPainter
