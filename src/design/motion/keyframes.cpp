/*
 * Keyframe playback. A track finds its value at a given time by walking its steps in order.
 * KeyframePlayer drives several tracks from one linear clock running 0 to 1 over the longest
 * track's length. play() restarts that clock through MotionGate, so reduce motion or instant mode
 * make the run zero-length. While the clock is idle, each track reports its last keyframe.
 * HopEffect and PopEffect are fixed sets of tracks; their transforms scale about the bottom centre
 * or the centre of the content.
 */
#include "design/motion/keyframes.h"

#include "design/motion/motion_gate.h"

#include <algorithm>

double KeyframeTrack::seconds() const
{
    double total = 0.0;
    for (const Keyframe& frame : frames)
        total += frame.seconds;
    return total;
}

double KeyframeTrack::value(double seconds) const
{
    // With no frames the track stays at its initial value.
    if (frames.isEmpty())
        return initial;
    // Past the total length the exact last target is returned, not where a spring had got to.
    if (seconds >= this->seconds())
        return frames.last().to;
    double from = initial;
    // Negative times are evaluated as time 0.
    double elapsed = std::max(0.0, seconds);
    for (const Keyframe& frame : frames) {
        if (elapsed >= frame.seconds) {
            // Where this step left the value is where the next one starts.
            double reached = frame.to;
            // A spring step ends wherever its spring had reached after the step's seconds. In
            // yTrack, step one lasts 0.18 s and its critical spring is at about 0.66 by then. So
            // the next step starts near -9.2, not -14.
            if (frame.kind == Keyframe::Kind::Spring)
                reached = from + (frame.to - from) * frame.spring.position(frame.seconds);
            elapsed -= frame.seconds;
            from = reached;
            continue;
        }
        // A zero-length step is already at its end.
        const double u = frame.seconds > 0 ? elapsed / frame.seconds : 1.0;
        switch (frame.kind) {
        case Keyframe::Kind::Linear: return from + (frame.to - from) * u;
        case Keyframe::Kind::Cubic: return from + (frame.to - from) * ease(Ease::Smooth, u);
        case Keyframe::Kind::Spring: return from + (frame.to - from) * frame.spring.position(elapsed);
        }
    }
    return frames.last().to;
}

KeyframePlayer::KeyframePlayer(QList<KeyframeTrack> tracks) : m_tracks(std::move(tracks)), m_clock(1.0)
{
    // The player lasts as long as its longest track. A shorter track holds its last value once
    // past its own end.
    for (const KeyframeTrack& track : m_tracks)
        m_seconds = std::max(m_seconds, track.seconds());
}

void KeyframePlayer::play()
{
    // Jumping back to 0 first makes a play() in mid-run start again from the top.
    m_clock.jump(0.0);
    m_clock.start(1.0, MotionGate::instance().gate(Curve::timed(Ease::Linear, m_seconds)));
}

double KeyframePlayer::value(int track) const
{
    const KeyframeTrack& t = m_tracks.at(track);
    if (!m_clock.running())
        return t.frames.isEmpty() ? t.initial : t.frames.last().to;
    // The clock's value from 0 to 1 maps to seconds along the longest track.
    return t.value(m_clock.value() * m_seconds);
}

// Points are first scaled about the content's bottom centre, then shifted by y.
QTransform Hop::transformFor(const QRectF& content) const
{
    const QPointF anchor(content.center().x(), content.bottom());
    QTransform t;
    t.translate(0, y);
    t.translate(anchor.x(), anchor.y());
    t.scale(scale, scale);
    t.translate(-anchor.x(), -anchor.y());
    return t;
}

KeyframeTrack Hops::yTrack()
{
    // Rises to -14 (upward in Qt coordinates) on a critically damped spring over 0.18 s. It then
    // returns to 0 on a bouncy spring over 0.45 s.
    return {0.0,
            {{Keyframe::Kind::Spring, -14.0, 0.18, Spring::withDuration(0.5, 0.0)},
             {Keyframe::Kind::Spring, 0.0, 0.45, Spring::withDuration(0.5, 0.3)}}};
}

KeyframeTrack Hops::scaleTrack()
{
    // A smoothstep swell to 1.04 alongside the rise, then a spring back to 1. popTrack has the
    // same shape, larger and quicker.
    return {1.0,
            {{Keyframe::Kind::Cubic, 1.04, 0.16, {}},
             {Keyframe::Kind::Spring, 1.0, 0.45, Spring::withDuration(0.5, 0.3)}}};
}

KeyframeTrack Hops::popTrack()
{
    return {1.0,
            {{Keyframe::Kind::Cubic, 1.16, 0.14, {}},
             {Keyframe::Kind::Spring, 1.0, 0.4, Spring::withDuration(0.5, 0.3)}}};
}

HopEffect::HopEffect() : m_player({Hops::yTrack(), Hops::scaleTrack()}) {}

PopEffect::PopEffect() : m_player({Hops::popTrack()}) {}

QTransform PopEffect::transformFor(double scale, const QRectF& content)
{
    const QPointF c = content.center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(scale, scale);
    t.translate(-c.x(), -c.y());
    return t;
}
