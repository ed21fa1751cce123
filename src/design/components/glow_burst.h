#pragma once

#include "design/motion/timeline.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <array>

// The one-shot burst of light behind the celebrating robot: a ring that grows
// and fades while 40 sparks fly out on a flat ellipse, drift up, shrink and
// fade. It plays once, 1.6 s from the moment it is shown, at most 60 frames
// a second, then its timeline stops for good and it paints nothing. It takes
// no clicks and no focus and is hidden from assistive technologies.
class GlowBurst : public QWidget {
    Q_OBJECT

public:
    static constexpr qint64 kDurationMs = 1600;
    static constexpr int kSparkCount = 40;

    struct Spark {
        double angle = 0; // radians, [0, 2π)
        double reach = 0; // [90, 210)
        double size = 0;  // core diameter at birth, [2, 5.5)
        int colour = 0;   // index into palette()
        double delay = 0; // seconds, [0, 0.18)
    };
    struct Ring {
        double radius = 0;
        double width = 0;
        double opacity = 0;
    };

    // The same 40 sparks for every burst, made once by a fixed rule.
    [[nodiscard]] static const std::array<Spark, kSparkCount>& sparks();
    [[nodiscard]] static QColor palette(int index);
    [[nodiscard]] static Ring ring(double t);
    // The box the ring's stroke stays inside at every moment of a canvas of
    // `size`, its edge's antialiasing included.
    [[nodiscard]] static QRectF ringArea(const QSizeF& size);
    // The frame at `t` seconds into a canvas of `size`.
    static void paint(QPainter& painter, const QSizeF& size, double t);

    explicit GlowBurst(QWidget* parent = nullptr);

    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] bool playing() const { return m_timeline.running(); }
    // Repaints the timeline asked for so far.
    [[nodiscard]] int frames() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Timeline m_timeline;
    bool m_started = false;
    bool m_finished = false;
    int m_frames = 0;
};
