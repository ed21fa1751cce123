/*
 * Shared set-up for screens that scroll one column. install turns a scroll area into a frameless
 * vertical scroller and returns its padded column. The pill functions make, swap, hide and read a
 * WorldPill kept as the slot's direct child.
 */
#include "screens/common/screen_column.h"

#include "design/components/chips.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace ScreenColumn {

QVBoxLayout* install(QScrollArea& area, const QString& objectName, int spacing)
{
    area.setObjectName(objectName);
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(spacing);
    area.setWidget(content);
    // The window's ground shows through (setWidget turned filling on).
    content->setAutoFillBackground(false);
    return column;
}

QWidget* pillSlot()
{
    auto* slot = new QWidget;
    auto* row = new QHBoxLayout(slot);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The slot has zero height while no pill shows; setPill raises it to the pill's hint.
    slot->setFixedHeight(0);
    return slot;
}

void setPill(QWidget* slot, const std::optional<QString>& text)
{
    WorldPill* pill = slot->findChild<WorldPill*>(QString(), Qt::FindDirectChildrenOnly);
    // A pill is made only when none exists or its text differs; the accessible name holds the text
    // that this compares and pillText returns.
    if (text && (!pill || pill->accessibleName() != *text)) {
        delete pill;
        pill = new WorldPill(*text, slot);
        pill->setAccessibleName(*text);
        // Index 0 puts the pill before the stretch, so it sits at the row's left.
        static_cast<QHBoxLayout*>(slot->layout())->insertWidget(0, pill);
    }
    if (pill)
        pill->setVisible(text.has_value());
    // The slot stays in the header's column; only its height goes.
    slot->setFixedHeight(text && pill ? pill->sizeHint().height() : 0);
}

QString pillText(const QWidget* slot)
{
    const WorldPill* pill = slot->findChild<WorldPill*>(QString(), Qt::FindDirectChildrenOnly);
    return pill && !pill->isHidden() ? pill->accessibleName() : QString();
}

} // namespace ScreenColumn
