#pragma once

#include "design/tokens/tone.h"

#include <QtCore/QMargins>
#include <QtCore/QString>

class QLabel;
class QWidget;

// A symbol beside a wrapping text, as the all-clear lines and notes show
// them: `line` gets the layout (its margins and spacing given). The symbol
// takes `tone` in the scheme it is painted in.
void fillSymbolLine(QWidget* line, const QString& symbol, Tone tone, int side, QLabel* text,
                    const QMargins& margins, int spacing, Qt::Alignment symbolAlignment = Qt::AlignVCenter);
