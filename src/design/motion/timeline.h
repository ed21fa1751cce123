#pragma once

#include "design/motion/animated_value.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <functional>

// A timed sequence: cues that run at fixed times after play(), read on
// MotionClock and stepped by the shared AnimationDriver, so tests move it by
// hand. play() restarts from the top and drops every cue of the run before;
// stop() drops them too. A cue may call play() or stop() on its own timeline.
// Cue times are not gated: callers choose what reduce motion skips.
//   m_timeline.play({{750, [this] { land(); }}, {1100, [this] { celebrate(); }}});
class Timeline {
public:
    struct Cue {
        qint64 atMs = 0;
        std::function<void()> run;
    };

    Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Called on every frame while cues are pending (to repaint).
    void setOnStep(std::function<void()> onStep) { m_onStep = std::move(onStep); }

    void play(QList<Cue> cues);
    void stop();

    [[nodiscard]] bool running() const { return !m_cues.isEmpty(); }
    // Milliseconds since the last play(); 0 when idle.
    [[nodiscard]] qint64 elapsedMs() const;

    // Runs what is due at the clock's present.
    void advance();

private:
    QList<Cue> m_cues; // in time order
    qint64 m_startMs = 0;
    quint64 m_run = 0;
    AnimatedValue m_clock; // runs while cues are pending, for the frames
    std::function<void()> m_onStep;
};
