#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <cmath>
#include <functional>

// One clock for every ambient loop, so all robots and backdrops move in step.
// It ticks at most 30 times a second, and only while someone listens and the
// motion gate says ambient; otherwise it produces no frames at all. While
// every listener moves on the slow grid, it ticks once a slow step, just
// after the step begins, instead of 30 times a second.
class AmbientClock : public QObject {
    Q_OBJECT

public:
    static constexpr int kFrameMs = 34; // just under 30 frames a second
    // Slow loops (bubbles drifting, tiles bobbing, a robot breathing) move
    // less than a device pixel a frame. They move on a coarser grid of time
    // shared by all, so what moves on screen at once repaints in one frame.
    // At most 10 px a second each, so a step moves them a pixel at most.
    static constexpr double kSlowRate = 10; // steps a second

    // Whether two moments fall in the same step of the slow grid.
    [[nodiscard]] static bool sameSlowStep(double a, double b)
    {
        return std::floor(a * kSlowRate) == std::floor(b * kSlowRate);
    }

    static AmbientClock& instance();

    // Seconds since 2001-01-01 UTC.
    [[nodiscard]] double now() const;

    // Listeners call acquire when they start showing and release when hidden;
    // a listener that needs every frame (a ring turning, a band sweeping) also
    // holds a fast hold while it does.
    void acquire();
    void release();
    void acquireFast();
    void releaseFast();

    // Milliseconds to the next tick.
    [[nodiscard]] int nextInterval() const;

    [[nodiscard]] bool running() const { return m_timer.isActive(); }
    [[nodiscard]] int listeners() const { return m_listeners; }
    [[nodiscard]] int fastListeners() const { return m_fast; }

    // Replaces the wall clock (tests, the gallery); an empty function restores it.
    void setTimeSource(std::function<double()> source);

signals:
    void tick(double seconds);

private:
    AmbientClock();
    void reconsider();

    QTimer m_timer;
    int m_listeners = 0;
    int m_fast = 0;
    std::function<double()> m_source;
};

// One listener's hold on the clock: taken while its widget shows, given back
// when it hides or is deleted (a widget deleted while shown gets no hide event).
// A lease is for a slow loop (the clock's slow steps) until it asks for every
// frame with setFast.
class AmbientLease {
public:
    AmbientLease() = default;
    ~AmbientLease() { hold(false); }
    AmbientLease(const AmbientLease&) = delete;
    AmbientLease& operator=(const AmbientLease&) = delete;

    // True when this call changed the hold.
    bool hold(bool held);
    [[nodiscard]] bool held() const { return m_held; }
    // Whether this listener needs every frame while held.
    void setFast(bool fast);
    [[nodiscard]] bool fast() const { return m_fast; }

private:
    bool m_held = false;
    bool m_fast = false;
};
