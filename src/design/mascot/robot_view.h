#pragma once

#include "design/motion/ambient_clock.h"

#include "design/mascot/robot.h"
#include "design/motion/animated_value.h"
#include "design/motion/keyframes.h"

#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <optional>

// What both robots share: the ambient clock while shown, the breathing, the
// glide back to rest when ambient motion stops, and the hop. A tick repaints
// only when the picture moved by a device pixel or more (the breath rests a
// fifth of each cycle, and rises slower than a pixel a frame).
class MascotView : public QWidget {
    Q_OBJECT

public:
    // Room around the picture for the hop, the breathing and the shadow.
    static constexpr int kMargin = 28;


    [[nodiscard]] double time() const { return m_time; }
    [[nodiscard]] int frames() const { return m_frames; }
    [[nodiscard]] Hop hop() const { return m_hop.value(); }
    [[nodiscard]] bool hopping() const { return m_hop.running(); }
    [[nodiscard]] double offsetY() const;
    // The picture's box inside the widget.
    [[nodiscard]] QRectF robotRect() const;
    [[nodiscard]] double robotWidth() const { return m_width; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    // What a tick compares to decide on a repaint: the picture's place and
    // its moving parts, in whole device pixels.
    struct Look {
        long offsetY = 0;
        QPoint eyes;
        long eyeHeight = 0;
        long band = 0;
        bool operator==(const Look&) const = default;
    };

    MascotView(double width, double amplitude, QWidget* parent);
    [[nodiscard]] virtual double robotHeight() const = 0;
    [[nodiscard]] virtual Look look() const;
    // Whether the picture moves faster than the clock's slow steps allow.
    [[nodiscard]] virtual bool fast() const { return false; }
    // What a tick repaints when the look went from `was` to `now`.
    [[nodiscard]] virtual QRegion changedArea(const Look& was, const Look& now) const;
    // Device pixels per unit at this view's ratio.
    [[nodiscard]] long devicePixels(double units) const;
    void playHop() { m_hop.play(); }
    // Asks the clock for every frame while fast() says so.
    void followPace();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onAmbientChanged(bool ambient);

    double m_width;
    double m_amplitude;
    double m_time = 0.0;
    int m_frames = 0;
    std::optional<Look> m_shown; // as of the last repaint a tick asked for
    AmbientLease m_lease;
    AnimatedValue m_rest; // the offset while settling after ambient stops
    HopEffect m_hop;
};

// The robot in one of its poses. It breathes while ambient motion runs and
// hops when its pose changes.
class RobotView : public MascotView {
    Q_OBJECT

public:
    RobotView(Pose pose, double width, double amplitude = 6.0, QWidget* parent = nullptr);

    [[nodiscard]] Pose pose() const { return m_pose; }
    void setPose(Pose pose, Anim anim = Anim::Normal);
    // One hop, as a cheer (the celebration's count-up ends with one).
    void cheer()
    {
        ++m_cheers;
        playHop();
    }
    [[nodiscard]] int cheers() const { return m_cheers; }

    [[nodiscard]] RobotFrame frame() const;

protected:
    [[nodiscard]] double robotHeight() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    Pose m_pose;
    std::optional<Pose> m_previous;
    AnimatedValue m_change{1.0};
    int m_cheers = 0;
};

// The robot's visor with live eyes that glance, blink, scan or look surprised.
class LiveRobotView : public MascotView {
    Q_OBJECT

public:
    LiveRobotView(double width, EyeMood mood = EyeMood::Happy, QWidget* parent = nullptr);

    [[nodiscard]] EyeMood mood() const { return m_mood; }
    void setMood(EyeMood mood, Anim anim = Anim::Normal);

    [[nodiscard]] LiveRobotFrame frame() const;

protected:
    [[nodiscard]] double robotHeight() const override;
    [[nodiscard]] Look look() const override;
    [[nodiscard]] bool fast() const override { return m_mood == EyeMood::Scanning; }
    [[nodiscard]] QRegion changedArea(const Look& was, const Look& now) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    EyeMood m_mood;
    std::optional<EyeMood> m_previous;
    AnimatedValue m_change{1.0};
};
