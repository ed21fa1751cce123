#pragma once

#include "design/components/pulse.h"
#include "design/mascot/eyes.h"
#include "design/motion/ambient_clock.h"
#include "design/motion/animated_value.h"

#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

class LiveRobotView;

// The home hero's picture: a halo, a track ring, the arc that turns while
// busy, a pulse ring on every change of `pulse`, three bobbing glass tiles
// and the live robot. Frames come from AmbientClock (at most 30 a second),
// none while ambient motion is off: then it rests, the arc's start at 12.
// A frame repaints the ring while the arc shows and a tile only when its bob
// moved it by a device pixel.
class RobotScene : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{330, 300};
    static constexpr double kTrack = 246;
    static constexpr double kTurnSeconds = 2.4;
    static constexpr double kBobSeconds = 3.2;

    RobotScene(EyeMood mood, bool busy, int pulse, QWidget* parent = nullptr);

    void setMood(EyeMood mood);
    void setBusy(bool busy);
    void setPulse(int pulse);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] int frames() const { return m_frames; }
    [[nodiscard]] PulseRing* ring() const { return m_ring; }
    [[nodiscard]] LiveRobotView* robot() const { return m_robot; }

    struct Tile {
        const char* symbol;
        double size;
        double rotation;
        double x;
        double y;
        double phase;
    };
    [[nodiscard]] static const std::array<Tile, 3>& tiles();
    // The arc's start, in degrees clockwise from 12 o'clock.
    [[nodiscard]] static double arcAngle(double seconds, bool ambient);
    [[nodiscard]] static double bob(double seconds, double phase, bool ambient);
    // What moves between two moments in a scene drawn into `rect` at device
    // ratio `dpr`: the tiles that moved a device pixel (where they were and
    // are) and, when `arc`, the track the arc turns on.
    [[nodiscard]] static QRegion changed(const QRectF& rect, double before, double after, bool arc, qreal dpr);
    // Everything but the robot and the ring, at `seconds` (`arc` 0…1 its fade);
    // with a `dirty` rect, only the tiles that reach into it.
    static void paint(QPainter& painter, const QRectF& rect, double seconds, bool ambient, double arc,
                      const QRect& dirty = {});

    [[nodiscard]] QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followAmbient();
    bool m_busy;
    int m_pulse;
    int m_frames = 0;
    double m_time = 0;
    AnimatedValue m_arc;
    AmbientLease m_lease;
    PulseRing* m_ring;
    LiveRobotView* m_robot;
};
