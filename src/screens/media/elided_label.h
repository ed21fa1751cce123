#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

// Outside text on one line, elided in the middle when it does not fit; plain
// text always (line breaks read as spaces), in the text's own direction.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(const QFont& font, QColor color, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text; }
    void setColor(const QColor& color);
    // What is drawn at the current width.
    [[nodiscard]] QString shown() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // `text` on one line, elided in the middle to `width`.
    [[nodiscard]] static QString elided(const QString& text, const QFontMetricsF& metrics, double width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};
