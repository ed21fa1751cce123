#pragma once

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include "design/tokens/tone.h"

// How a text fits a width: the pixel size it is drawn at and the lines it
// is drawn as, the last one elided when even the smallest size is too wide.
struct FitResult {
    int pixelSize = 0;
    QStringList lines;
    bool elided = false;

    bool operator==(const FitResult&) const = default;
};

// Shrinks `font` one pixel at a time down to `minimumScale` of its size, then
// elides the last of at most `maxLines` lines. Line breaks in `text` count as
// spaces: outside text never adds lines of its own.
[[nodiscard]] FitResult fitText(const QString& text, const QFont& font, double width, double minimumScale = 1.0,
                                int maxLines = 1);

// A label that fits its text to its width as fitText does; plain text only.
// Its accessible name is always the whole text, and while the text shows
// elided, hovering it shows the whole text as a tooltip.
class FitLabel : public QWidget {
    Q_OBJECT

public:
    explicit FitLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text; }
    void setFont(const QFont& font);
    void setColor(Tone tone);
    void setMinimumScale(double scale);
    void setMaxLines(int lines);
    void setAlignment(Qt::Alignment alignment);

    [[nodiscard]] FitResult fitted() const { return fitText(m_text, m_font, width(), m_minimumScale, m_maxLines); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // Draws a fitted text into `rect`; lines are centred vertically as a block.
    static void paintFitted(QPainter& painter, const QRectF& rect, const FitResult& fit, const QFont& font,
                            const QColor& color, Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    Tone m_tone = Adaptive::Ink;
    double m_minimumScale = 1.0;
    int m_maxLines = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
