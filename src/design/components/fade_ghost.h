#pragma once

#include "design/motion/animated_value.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

// A layer that leaves: the picture of a widget just removed, fading out over
// its parent and deleting itself when gone. It takes no clicks or focus.
class FadeGhost : public QWidget {
    Q_OBJECT

public:
    // Grabs `leaving` (which the caller then deletes) and fades it with `curve`.
    FadeGhost(QWidget* leaving, const Curve& curve);
    // Fades `picture`, laid over `geometry` of `parent` and raised, with
    // `curve`: what was there before a layer came in over it.
    FadeGhost(QWidget* parent, const QPixmap& picture, const QRect& geometry, const Curve& curve);

    // Under half a level of 255 a layer changes no pixel: a fade ends there
    // rather than repaint, through a spring's long tail, what lies beneath.
    [[nodiscard]] static bool invisible(double opacity) { return opacity * 255 < 0.5; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start(const QRect& geometry, const Curve& curve);
    void leave();

    QPixmap m_picture;
    AnimatedValue m_opacity{1.0};
};
