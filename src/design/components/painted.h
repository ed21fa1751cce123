#pragma once

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <functional>

// A leaf that paints with a function: for small drawn parts of a component
// (a symbol on a disc, a bar) that need no class of their own.
class Painted : public QWidget {
public:
    using Paint = std::function<void(QPainter& painter, const QRectF& rect)>;

    Painted(QSize size, Paint paint, QWidget* parent = nullptr) : QWidget(parent), m_size(size), m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    [[nodiscard]] QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        m_paint(p, QRectF(rect()));
    }

private:
    QSize m_size;
    Paint m_paint;
};
