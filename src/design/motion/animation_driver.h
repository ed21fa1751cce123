#pragma once

#include <QtCore/QList>
#include <QtCore/QTimer>

class AnimatedValue;

// The one frame timer behind every running AnimatedValue (and so every
// KeyframePlayer). It runs only while at least one animation does. An
// animation whose owner is deleted from a step or finish callback leaves the
// driver's list at once, so the driver never touches it again.
class AnimationDriver {
public:
    static constexpr int kFrameMs = 16;

    static AnimationDriver& instance();

    void add(AnimatedValue* value);
    void remove(AnimatedValue* value);

    [[nodiscard]] bool active() const { return m_timer.isActive(); }
    [[nodiscard]] int count() const;

    // Steps every running animation once, as the timer does (tests, benches).
    void tick();

private:
    AnimationDriver();

    QTimer m_timer;
    QList<AnimatedValue*> m_values; // null where one left during a tick
    bool m_ticking = false;
};
