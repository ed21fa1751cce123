#pragma once

#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtGui/QColor>

class QLabel;
class QWidget;

// A symbol beside a wrapping text, as the all-clear lines and notes show
// them: `line` gets the layout (its margins and spacing given).
void fillSymbolLine(QWidget* line, const QString& symbol, const QColor& color, int side, QLabel* text,
                    const QMargins& margins, int spacing, Qt::Alignment symbolAlignment = Qt::AlignVCenter);
