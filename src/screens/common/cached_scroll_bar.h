#pragma once

#include <QtGui/QPixmap>
#include <QtWidgets/QScrollBar>

// A scroll bar that keeps the picture of its last paint while it stands
// still. The style fills the groove in bands handed to worker threads, which
// makes the bar the costliest part of a screen's repaint; the picture is
// painted again only when the bar changes (position, range, size, state,
// palette, pixel ratio). Under the pointer or while a button is held the bar
// paints as usual, with its hover and pressed looks.
class CachedScrollBar : public QScrollBar {
public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Key {
        QRect rect;
        int state = 0;
        int minimum = 0;
        int maximum = 0;
        int position = 0;
        int pageStep = 0;
        qint64 palette = 0;
        qreal ratio = 0;
        bool operator==(const Key&) const = default;
    };

    QPixmap m_picture;
    Key m_key;
};
