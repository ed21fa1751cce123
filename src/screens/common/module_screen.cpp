/*
 * Builds the scroll-area frame of a module screen. The constructor installs a padded column, makes
 * a pill slot and puts the world's header, holding that slot, at the column's top. The screen then
 * adds its blocks and calls finish, which appends the closing stretch. The pill's text is set and
 * read through ScreenColumn on the slot.
 */
#include "screens/common/module_screen.h"

#include "design/components/cached_scroll_bar.h"
#include "design/components/painted.h"
#include "design/components/world_header.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "screens/common/screen_column.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

ModuleScreen::ModuleScreen(Module module, const QString& title, const QString& subtitle, QWidget* parent)
    : QScrollArea(parent)
{
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    m_column = ScreenColumn::install(*this, QStringLiteral("screen-") + module.rawValue());
    m_pillSlot = ScreenColumn::pillSlot();
    m_header = new WorldHeader(World::of(module), title, subtitle, {}, 190, m_pillSlot);
    m_column->addWidget(m_header);
}

QString ModuleScreen::pillText() const { return ScreenColumn::pillText(m_pillSlot); }

void ModuleScreen::setPill(const QString& text)
{
    // An empty text becomes nullopt, which ScreenColumn::setPill reads as no pill, so the slot's
    // height drops to zero.
    ScreenColumn::setPill(m_pillSlot, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void ModuleScreen::finish()
{
    m_column->addStretch(1);
    // The bars are sized from the column now filled, not at the next layout.
    setWidgetResizable(true);
}

void fillSymbolLine(QWidget* line, const QString& symbol, const QColor& color, int side, QLabel* text,
                    const QMargins& margins, int spacing, Qt::Alignment symbolAlignment)
{
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    auto* icon = new Painted(QSize(side, side), [symbol, color](QPainter& p, const QRectF& rect) {
        Icons::paint(p, rect, symbol, color);
    });
    icon->setFixedSize(side, side);
    row->addWidget(icon, 0, symbolAlignment);
    row->addWidget(text, 1);
}
