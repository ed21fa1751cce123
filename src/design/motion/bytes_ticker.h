#pragma once

#include "design/motion/animated_value.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>

// A byte count that counts up or down to its new value, digits in fixed-width
// cells so the text does not jitter while it counts.
class BytesTicker : public QWidget {
    Q_OBJECT

public:
    explicit BytesTicker(QWidget* parent = nullptr);

    // "0 KB" below one byte; otherwise KB, MB, GB or TB in the current language.
    [[nodiscard]] static QString text(double bytes);

    // Draws `text` with every digit in a cell as wide as the widest digit.
    static void paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                          const QColor& color, Qt::Alignment alignment);
    // The same, filled with `fill` (a gradient laid over the text's box).
    // A solid figure is drawn once and copied after (PictureCache).
    static void paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                          const QBrush& fill, Qt::Alignment alignment);
    // The same, drawn now: for a figure that changes every frame.
    static void paintGlyphs(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                            const QBrush& fill, Qt::Alignment alignment);
    // Where paintText puts `text` inside `rect`.
    [[nodiscard]] static QRectF textRect(const QRectF& rect, const QString& text, const QFont& font,
                                         Qt::Alignment alignment);
    [[nodiscard]] static double textWidth(const QString& text, const QFont& font);

    void setValue(double bytes, Anim anim = Anim::Normal);
    [[nodiscard]] double value() const { return m_value.target(); }
    void setFont(const QFont& font);
    void setColor(const QColor& color);
    // Fills the figure with the brush made for the box of the text drawn
    // (a gradient follows the figure as it grows); none: the colour.
    void setFill(std::function<QBrush(const QRectF& textBox)> fill);
    void setAlignment(Qt::Alignment alignment);
    // Comes in: fades in while it grows from 0.9 of its size, held at its
    // leading edge (under reduce motion, only the fade). The count goes on
    // underneath, so the figure is live all the way in.
    void enter(Anim anim = Anim::Normal);
    // 0 not in yet to 1 in place.
    [[nodiscard]] double entrance() const { return m_entrance.value(1.0); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue m_value;
    AnimatedValue m_entrance{1.0};
    QFont m_font;
    QColor m_color;
    std::function<QBrush(const QRectF&)> m_fill;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
