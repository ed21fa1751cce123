#pragma once

#include "engine/base/module.h"

#include <QtWidgets/QScrollArea>

class QLabel;
class QVBoxLayout;
class WorldHeader;

// The frame of a module screen: a scroll area showing the window's ground,
// whose column (28 px from every edge, 20 between blocks) starts with the
// world's header and the pill under its subtitle. The screen adds its blocks
// to column(), then calls finish().
class ModuleScreen : public QScrollArea {
    Q_OBJECT

public:
    [[nodiscard]] WorldHeader* header() const { return m_header; }
    // The pill's text; empty while none shows.
    [[nodiscard]] QString pillText() const;

protected:
    ModuleScreen(Module module, const QString& title, const QString& subtitle, QWidget* parent);

    [[nodiscard]] QVBoxLayout* column() const { return m_column; }
    // Shows `text` in the pill, or no pill for an empty text.
    void setPill(const QString& text);
    // Ends the column.
    void finish();

private:
    QVBoxLayout* m_column;
    QWidget* m_pillSlot;
    WorldHeader* m_header;
};

// A symbol beside a wrapping text, as the all-clear lines and notes show
// them: `line` gets the layout (its margins and spacing given).
void fillSymbolLine(QWidget* line, const QString& symbol, const QColor& color, int side, QLabel* text,
                    const QMargins& margins, int spacing, Qt::Alignment symbolAlignment = Qt::AlignVCenter);
