#pragma once

// The shapes of movement, as pure functions of time.

// A damped spring released from 0 towards 1 (response = the period of the
// undamped oscillation, dampingFraction = 1 is critical damping).
struct Spring {
    double response = 0.5;
    double dampingFraction = 1.0;

    bool operator==(const Spring&) const = default;

    // A spring by its perceptual duration and bounce (0 = no overshoot).
    [[nodiscard]] static Spring withDuration(double duration, double bounce);

    // Position after `seconds`, starting at rest at 0, heading for 1.
    [[nodiscard]] double position(double seconds) const;
    // The time after which the spring stays within 0.1 % of its target.
    [[nodiscard]] double settlingTime() const;
    // The highest value it reaches (1 when it does not overshoot).
    [[nodiscard]] double peak() const;
};

enum class Ease { Linear, EaseOut, EaseInOut, Smooth };

// A timed curve at progress `u` in [0, 1] (clamped).
[[nodiscard]] double ease(Ease curve, double u);

// One animation: a spring, or a timed curve of a fixed duration.
struct Curve {
    enum class Kind { Spring, Timed };

    Kind kind = Kind::Timed;
    Spring spring;
    Ease timing = Ease::EaseOut;
    double seconds = 0.0;       // the whole run, as played
    double springSeconds = 0.0; // a spring's own settling time, which shapes the run

    bool operator==(const Curve&) const = default;

    [[nodiscard]] static Curve springy(double response, double dampingFraction);
    [[nodiscard]] static Curve timed(Ease timing, double seconds);

    // The value at `progress` of the run, from exactly 0 at 0 to exactly 1 at 1.
    // A spring may overshoot 1 on the way.
    [[nodiscard]] double value(double progress) const;
    // The same, kept inside [0, 1]: for opacity and colour.
    [[nodiscard]] double clampedValue(double progress) const;
    // The same run stretched by `factor` (slow motion) or cut to nothing (0).
    [[nodiscard]] Curve scaled(double factor) const;
};

// The named animations every screen moves with.
namespace Motion {
[[nodiscard]] Curve snappy();  // hover, press, selection, small changes
[[nodiscard]] Curve soft();    // larger changes of a screen
[[nodiscard]] Curve bouncy();  // the robot's pose changes
[[nodiscard]] Curve world();   // changing screen or onboarding page
[[nodiscard]] Curve count();   // counting numbers
[[nodiscard]] Curve draw();    // drawing rings, gauges and the disk map
[[nodiscard]] Curve settle();  // the robot settling at rest
[[nodiscard]] Curve reduced(); // every fade while reduce motion is on
} // namespace Motion
