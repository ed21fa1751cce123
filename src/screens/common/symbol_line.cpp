/*
 * Lays out a fixed-size painted symbol beside a label that takes all spare width, in a row set on
 * the given widget.
 */
#include "screens/common/symbol_line.h"

#include "design/components/painted.h"
#include "design/tokens/icons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

void fillSymbolLine(QWidget* line, const QString& symbol, Tone tone, int side, QLabel* text,
                    const QMargins& margins, int spacing, Qt::Alignment symbolAlignment)
{
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    auto* icon = new Painted(QSize(side, side), [symbol, tone](QPainter& p, const QRectF& rect) {
        // The tone is resolved at each paint, not captured once as a colour.
        Icons::paint(p, rect, symbol, tone.resolve());
    });
    icon->setFixedSize(side, side);
    row->addWidget(icon, 0, symbolAlignment);
    row->addWidget(text, 1);
}
