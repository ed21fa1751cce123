#pragma once

#include <QtGui/QPixmap>
#include <QtWidgets/QScrollBar>

// A scroll bar that keeps its picture at rest: the style draws it once per
// position, range, size, look and pixel ratio, and a repaint of the screen
// behind it only copies that picture. (Fusion's long gradient groove costs
// more than the rest of a screen.) Under the pointer or while dragged it
// is drawn as usual, so hover and press look as they always do; so is a bar
// that the style lays over the content (the kit's thin bar costs nothing).
class CachedScrollBar : public QScrollBar {
public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // How many times the style drew the picture (for tests).
    [[nodiscard]] int drawn() const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Key {
        QSize size;
        qreal ratio = 0;
        int minimum = 0;
        int maximum = 0;
        int pageStep = 0;
        int position = 0;
        unsigned state = 0;
        qint64 palette = 0;
        const void* style = nullptr;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Key&) const = default;
    };

    QPixmap m_picture;
    Key m_key;
    int m_drawn = 0;
};
