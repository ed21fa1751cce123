#pragma once

#include "design/motion/animated_value.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

// A circular gauge: a flat track and, over it, an arc from twelve o'clock
// running clockwise with round ends, stroked with the colours in that
// direction. A change of fraction draws over Motion::draw(), under reduce
// motion too; the track never moves.
class ProgressRing : public QWidget {
    Q_OBJECT

public:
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

    static void paint(QPainter& painter, const QRectF& rect, double fraction, double lineWidth,
                      const QList<QColor>& colors, const QColor& track);

    [[nodiscard]] QSize sizeHint() const override { return {64, 64}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue m_fraction;
    double m_lineWidth;
    QList<QColor> m_colors;
    QColor m_track;
};
