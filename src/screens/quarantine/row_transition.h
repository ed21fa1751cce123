#pragma once

#include "design/motion/animated_value.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

// A batch row entering or leaving the list: a picture of the row that plays
// over the row's place, fading in from 12 points above, or fading out while
// it shrinks to 0.94 and rises 16 points. Under reduce motion only the fade
// plays. The ghost deletes itself when done.
class RowGhost : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Enter, Leave };

    struct Look {
        double opacity = 1.0;
        double dy = 0.0;
        double scale = 1.0;
        bool operator==(const Look&) const = default;
    };

    // How the row looks at `progress` (0 to 1) of its run.
    [[nodiscard]] static Look lookAt(Kind kind, double progress, bool reduceMotion);

    // Plays over `geometry` of `parent` (the row's own), then runs `done`.
    static void play(Kind kind, const QPixmap& picture, const QRect& geometry, QWidget* parent,
                     std::function<void()> done = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RowGhost(Kind kind, const QPixmap& picture, QWidget* parent);

    Kind m_kind;
    QPixmap m_picture;
    bool m_reduce = false;
    AnimatedValue m_progress;
};
