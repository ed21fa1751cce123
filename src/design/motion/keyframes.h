#pragma once

#include "design/motion/animated_value.h"
#include "design/motion/easing.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QTransform>

// One step of a keyframe track: move to `to` over `seconds`.
struct Keyframe {
    enum class Kind { Linear, Cubic, Spring };

    Kind kind = Kind::Linear;
    double to = 0.0;
    double seconds = 0.0;
    Spring spring; // for Kind::Spring

    bool operator==(const Keyframe&) const = default;
};

// A value driven through keyframes one after another. A spring step pulls
// from wherever the previous step left the value; the track ends exactly on
// its last keyframe.
struct KeyframeTrack {
    double initial = 0.0;
    QList<Keyframe> frames;

    bool operator==(const KeyframeTrack&) const = default;

    [[nodiscard]] double seconds() const;
    [[nodiscard]] double value(double seconds) const;
};

// Parallel tracks played from the start each time play() is called. Under
// reduce motion the run takes no time and the tracks stay at their initial
// values, yet it still finishes.
class KeyframePlayer {
public:
    explicit KeyframePlayer(QList<KeyframeTrack> tracks);

    void setOnStep(std::function<void()> onStep) { m_clock.setOnStep(std::move(onStep)); }
    void setOnFinished(std::function<void()> onFinished) { m_clock.setOnFinished(std::move(onFinished)); }

    void play();
    [[nodiscard]] bool running() const { return m_clock.running(); }
    [[nodiscard]] double value(int track) const;
    [[nodiscard]] double seconds() const { return m_seconds; }

private:
    QList<KeyframeTrack> m_tracks;
    double m_seconds = 0.0;
    AnimatedValue m_clock; // 0 to 1 over the longest track
};

// The hop: a jump with a squash, played when a pose or mood changes.
struct Hop {
    double y = 0.0;     // vertical offset in logical pixels
    double scale = 1.0; // anchored at the bottom centre

    bool operator==(const Hop&) const = default;

    [[nodiscard]] QTransform transformFor(const QRectF& content) const;
};

namespace Hops {
[[nodiscard]] KeyframeTrack yTrack();
[[nodiscard]] KeyframeTrack scaleTrack();
[[nodiscard]] KeyframeTrack popTrack(); // a quick swell, anchored at the centre
} // namespace Hops

class HopEffect {
public:
    HopEffect();
    void setOnStep(std::function<void()> onStep) { m_player.setOnStep(std::move(onStep)); }
    void play() { m_player.play(); }
    [[nodiscard]] bool running() const { return m_player.running(); }
    [[nodiscard]] Hop value() const { return Hop{m_player.value(0), m_player.value(1)}; }

private:
    KeyframePlayer m_player;
};

class PopEffect {
public:
    PopEffect();
    void setOnStep(std::function<void()> onStep) { m_player.setOnStep(std::move(onStep)); }
    void play() { m_player.play(); }
    [[nodiscard]] bool running() const { return m_player.running(); }
    [[nodiscard]] double scale() const { return m_player.value(0); }
    [[nodiscard]] static QTransform transformFor(double scale, const QRectF& content);

private:
    KeyframePlayer m_player;
};
