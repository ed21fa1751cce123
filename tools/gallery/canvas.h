#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>

class QWidget;

// One gallery page: a picture of fixed logical width at 2x, a title, and
// helpers to lay out sections top to bottom.
class Canvas {
public:
    static constexpr double kWidth = 1180;
    static constexpr double kMargin = 48;
    static constexpr qreal kRatio = 2.0;

    Canvas(double height, const QString& title, const QString& subtitle);
    ~Canvas();

    QPainter& painter() { return *m_painter; }
    [[nodiscard]] double y() const { return m_y; }
    void advance(double dy) { m_y += dy; }
    [[nodiscard]] double contentWidth() const { return kWidth - 2 * kMargin; }

    void section(const QString& title);
    void text(const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // A rounded card in the appearance's card colour, with a hairline and a soft shadow.
    void card(const QRectF& rect, double radius = 18);

    // A real widget shown offscreen, its events settled, painted at 2x on
    // the ground colour.
    [[nodiscard]] static QImage renderWidget(QWidget& widget);

    // Finishes the page and writes it; false when it cannot be written.
    bool save(const QString& path);

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    double m_y = 0;
};
