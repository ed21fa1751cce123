#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QWidget>

#include "design/tokens/tone.h"

// Outside text on one line, cut where `mode` says when it does not fit (a
// file name in the middle, a detail at its end); line breaks become spaces.
// Painted as plain text; takes no clicks.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(QFont font, Tone tone, Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text; }
    // The text as drawn at the present width.
    [[nodiscard]] QString shown() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // `text` on one line, cut by `mode` to `width`.
    [[nodiscard]] static QString elided(const QString& text, const QFontMetricsF& metrics, double width,
                                        Qt::TextElideMode mode = Qt::ElideMiddle);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    Tone m_tone;
    Qt::TextElideMode m_mode;
    QString m_text;
};
