/*
 * Turns time into position for every animation: a spring model in closed form, CSS-style Bezier
 * and smoothstep easings, and Curve, which wraps either one as a run from exactly 0 to exactly 1.
 * Curve::springy asks the spring for its settling time and stores it both as the length that
 * shapes the run and as the length played. scaled() then stretches only what is played, so slow
 * motion never changes a spring's shape. The Motion presets are fixed parameter pairs built
 * through the two factories.
 */
#include "design/motion/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The settling band. A spring within 0.001 of its target counts as settled, and this is the small
// residue Curve::value makes up linearly.
constexpr double kTolerance = 0.001;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A CSS-style cubic Bezier from (0,0) to (1,1) with control points (x1,y1), (x2,y2).
double bezier(double x1, double y1, double x2, double y2, double x)
{
    // sample gives the coordinate at parameter t on the cubic with ends 0 and 1, and slope gives
    // its derivative. Both serve x (with x1, x2) and y (with y1, y2).
    auto sample = [](double a1, double a2, double t) {
        const double u = 1.0 - t;
        return 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t;
    };
    auto slope = [](double a1, double a2, double t) {
        const double u = 1.0 - t;
        return 3 * u * u * a1 + 6 * u * t * (a2 - a1) + 3 * t * t * (1 - a2);
    };
    // Newton's method solves sample(x1, x2, t) = x for t, starting from t = x, for at most eight
    // steps. A near-flat slope stops it early rather than divide by almost zero. Each step is
    // clamped into [0, 1].
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = sample(x1, x2, t) - x;
        if (std::abs(error) < 1e-7)
            break;
        const double d = slope(x1, x2, t);
        if (std::abs(d) < 1e-6)
            break;
        t = clamp01(t - error / d);
    }
    // Bisection finishes what Newton's method could not.
    double lo = 0.0;
    double hi = 1.0;
    // Bisection moves lo or hi to the current t and then halves the interval. At most 30 passes
    // narrow [0, 1] to below 1e-9.
    for (int i = 0; i < 30 && std::abs(sample(x1, x2, t) - x) > 1e-7; ++i) {
        if (sample(x1, x2, t) < x)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    // Once t is found for the given x, the result is the y coordinate at that same parameter.
    return sample(y1, y2, t);
}

} // namespace

Spring Spring::withDuration(double duration, double bounce)
{
    // Bounce 0 gives a damping fraction of 1, which is critical damping. Bounce 0.3 gives 0.7, an
    // underdamped spring that overshoots.
    return Spring{duration, 1.0 - bounce};
}

double Spring::position(double seconds) const
{
    // Before release the spring rests at 0, and negative times read as 0 too.
    if (seconds <= 0)
        return 0.0;
    // omega is the undamped angular frequency, so response is one period. A response of 0.5 gives
    // omega of about 12.57 rad/s.
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    // A band of 1e-9 around 1 counts as critical and uses the repeated-root solution. Above the
    // band, the overdamped case combines two negative real roots. Below it, the underdamped case
    // is a decaying cosine.
    if (zeta >= 1.0 - 1e-9) {
        if (zeta <= 1.0 + 1e-9)
            return 1.0 - (1.0 + omega * seconds) * std::exp(-omega * seconds);
        const double root = omega * std::sqrt(zeta * zeta - 1);
        const double r1 = -zeta * omega + root;
        const double r2 = -zeta * omega - root;
        return 1.0 - (r2 * std::exp(r1 * seconds) - r1 * std::exp(r2 * seconds)) / (r2 - r1);
    }
    // At t = 0 the bracket equals 1, so the position starts at 0 with zero velocity.
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1.0 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

double Spring::settlingTime() const
{
    const double omega = 2 * std::numbers::pi / response;
    if (dampingFraction < 1.0) {
        // The envelope e^(-zeta*omega*t) / sqrt(1 - zeta^2) bounds the error.
        const double zeta = dampingFraction;
        const double amplitude = 1.0 / std::sqrt(1 - zeta * zeta);
        // Solves amplitude * e^(-zeta*omega*t) = 0.001 for t. For snappy (0.28, 0.86): omega ≈
        // 22.44 and amplitude ≈ 1.96, so ln(1960) / 19.30 ≈ 0.39 s.
        return std::log(amplitude / kTolerance) / (zeta * omega);
    }
    // Without overshoot the error only shrinks: find where it crosses the tolerance.
    double lo = 0.0;
    double hi = response;
    // Doubles hi until it lies inside the tolerance, then 40 halvings place the crossing. The
    // result is hi, so the returned time is already settled.
    while (1.0 - position(hi) > kTolerance)
        hi *= 2;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (1.0 - position(mid) > kTolerance ? lo : hi) = mid;
    }
    return hi;
}

double Spring::peak() const
{
    if (dampingFraction >= 1.0)
        return 1.0;
    const double zeta = dampingFraction;
    // This is the first and highest overshoot. For bouncy's 0.64 the exponent is about -2.62, so
    // the peak is about 1.073.
    return 1.0 + std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta));
}

double ease(Ease curve, double u)
{
    // Progress is clamped first, so values outside [0, 1] give the end values. Smooth is
    // smoothstep, 3u² − 2u³.
    u = clamp01(u);
    switch (curve) {
    case Ease::Linear: return u;
    case Ease::EaseOut: return bezier(0.0, 0.0, 0.58, 1.0, u);
    case Ease::EaseInOut: return bezier(0.42, 0.0, 0.58, 1.0, u);
    case Ease::Smooth: return u * u * (3 - 2 * u);
    }
    return u;
}

Curve Curve::springy(double response, double dampingFraction)
{
    Curve c;
    c.kind = Kind::Spring;
    c.spring = Spring{response, dampingFraction};
    // springSeconds fixes the shape the run samples. seconds is the played length, the only one
    // scaled() changes.
    c.springSeconds = c.spring.settlingTime();
    c.seconds = c.springSeconds;
    return c;
}

Curve Curve::timed(Ease timing, double seconds)
{
    Curve c;
    c.kind = Kind::Timed;
    c.timing = timing;
    c.seconds = seconds;
    return c;
}

double Curve::value(double progress) const
{
    // The ends are exact, whatever residue the spring leaves.
    if (progress <= 0)
        return 0.0;
    if (progress >= 1)
        return 1.0;
    if (kind == Kind::Timed)
        return ease(timing, progress);
    // Evaluate the spring over its own settling time (independent of any
    // slow-motion stretch), then take up the last 0.1 % linearly so the run
    // ends exactly at 1.
    const double end = springSeconds;
    const double residue = 1.0 - spring.position(end);
    // The residue grows in step with progress. A residue of 0.0004 adds 0.0002 at progress 0.5 and
    // all of it at 1.
    return spring.position(progress * end) + residue * progress;
}

double Curve::clampedValue(double progress) const
{
    return clamp01(value(progress));
}

Curve Curve::scaled(double factor) const
{
    Curve c = *this;
    // A negative factor gives a zero-length run.
    c.seconds = std::max(0.0, seconds * factor);
    return c;
}

// Each call builds a fresh Curve, so springy presets recompute their settling time every time.
Curve Motion::snappy() { return Curve::springy(0.28, 0.86); }
Curve Motion::soft() { return Curve::springy(0.5, 0.9); }
Curve Motion::bouncy() { return Curve::springy(0.42, 0.64); }
Curve Motion::world() { return Curve::springy(0.48, 0.88); }
Curve Motion::count() { return Curve::timed(Ease::EaseOut, 0.9); }
Curve Motion::draw() { return Curve::timed(Ease::EaseOut, 0.8); }
Curve Motion::settle() { return Curve::timed(Ease::EaseOut, 0.5); }
Curve Motion::reduced() { return Curve::timed(Ease::EaseInOut, 0.18); }
