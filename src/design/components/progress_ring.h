#pragma once

#include "design/motion/animated_value.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

// A circular gauge: a flat track and, over it, an arc from twelve o'clock
// running clockwise with round ends, stroked with the colours in that
// direction. A change of fraction draws over Motion::draw(), under reduce
// motion too; the track never moves. What stands still (the track, and the
// ground when it has one) is painted once into a picture, kept until its size,
// colours or device pixel ratio change; each frame paints only the arc on it.
class ProgressRing : public QWidget {
    Q_OBJECT

public:
    // A flat surface the ring stands on, and what shows inside it. With a
    // ground the ring paints every pixel of its place, so a frame of its turn
    // repaints nothing under it. `surface` is asked at each paint (it follows
    // the appearance); `middle` paints inside the ring, never under the arc,
    // and `middleKey` names all it shows (text, colour, font).
    struct Ground {
        std::function<QColor()> surface;
        std::function<QString()> middleKey;
        std::function<void(QPainter&, const QRectF&)> middle;
    };

    ProgressRing(double fraction, double lineWidth, QList<QColor> colors, QColor track, QWidget* parent = nullptr);

    // 0.001 to 1: NaN and -inf as the dot, +inf as the full ring.
    [[nodiscard]] static double clamped(double fraction);

    void setFraction(double fraction, Anim anim = Anim::Normal);
    [[nodiscard]] double fraction() const { return m_fraction.target(); }
    [[nodiscard]] double shownFraction() const { return m_fraction.value(); }
    // Recolours the arc and the track at once (a gauge turning to a warning).
    void setColors(QList<QColor> colors, QColor track);
    [[nodiscard]] const QList<QColor>& colors() const { return m_colors; }
    [[nodiscard]] QColor track() const { return m_track; }

    void setGround(Ground ground);
    // The picture of what stands still was painted afresh by the last paint.
    [[nodiscard]] bool backdropRepainted() const { return m_backdropRepainted; }

    static void paint(QPainter& painter, const QRectF& rect, double fraction, double lineWidth,
                      const QList<QColor>& colors, const QColor& track);
    // The track alone, as paint() lays it under the arc.
    static void paintTrack(QPainter& painter, const QRectF& rect, double lineWidth, const QColor& track);
    // The arc alone, as paint() lays it over the track.
    static void paintArc(QPainter& painter, const QRectF& rect, double fraction, double lineWidth,
                         const QList<QColor>& colors);

    [[nodiscard]] QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBackdrop(QPainter& painter);

    AnimatedValue m_fraction;
    Ground m_ground;
    QPixmap m_backdrop;
    QString m_backdropKey;
    bool m_backdropRepainted = false;
    double m_lineWidth;
    QList<QColor> m_colors;
    QColor m_track;
};
