#include "screens/common/module_screen.h"

#include "design/components/chips.h"
#include "design/components/painted.h"
#include "design/components/world_header.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "design/components/cached_scroll_bar.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

ModuleScreen::ModuleScreen(Module module, const QString& title, const QString& subtitle, QWidget* parent)
    : QScrollArea(parent), m_content(new QWidget)
{
    setObjectName(QStringLiteral("screen-") + module.rawValue());
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(28, 28, 28, 28);
    m_column->setSpacing(20);
    m_pillSlot = new QWidget;
    auto* pillLayout = new QHBoxLayout(m_pillSlot);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    pillLayout->addStretch(1);
    m_pillSlot->setFixedHeight(0);
    m_header = new WorldHeader(World::of(module), title, subtitle, {}, 190, m_pillSlot);
    m_column->addWidget(m_header);
}

QString ModuleScreen::pillText() const { return m_pill ? m_pill->accessibleName() : QString(); }

void ModuleScreen::setPill(const QString& text)
{
    if (text == pillText())
        return;
    delete m_pill;
    m_pill = nullptr;
    if (!text.isEmpty()) {
        m_pill = new WorldPill(text, m_pillSlot);
        m_pill->setAccessibleName(text);
        static_cast<QHBoxLayout*>(m_pillSlot->layout())->insertWidget(0, m_pill);
    }
    // The slot stays in the header's column; only its height follows the pill.
    m_pillSlot->setFixedHeight(m_pill ? m_pill->sizeHint().height() : 0);
}

void ModuleScreen::finish()
{
    m_column->addStretch(1);
    setWidget(m_content);
    // The window's ground shows through (setWidget turned filling on).
    m_content->setAutoFillBackground(false);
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
