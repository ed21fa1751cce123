#pragma once

#include <QtGui/QColor>

#include "design/tokens/tone.h"
#include <QtWidgets/QAbstractButton>

// A plain symbol that acts (the magnifier that reveals a file, a chevron):
// darker while pressed, a focus ring when tabbed to; `angle` turns the symbol
// about its centre.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(QString symbol, Tone tone, int size, QWidget* parent = nullptr);

    void setAngle(double angle);
    [[nodiscard]] double angle() const { return m_angle; }
    [[nodiscard]] QSize sizeHint() const override { return {m_size + 6, m_size + 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    Tone m_tone;
    int m_size;
    double m_angle = 0;
};
