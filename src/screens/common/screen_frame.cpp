#include "screens/common/screen_frame.h"

#include "design/components/world_header.h"
#include "design/tokens/world.h"
#include "screens/common/screen_column.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ScreenFrame ScreenFrame::make(QWidget* screen, Module module, const QString& title, const QString& subtitle,
                              int spacing)
{
    ScreenFrame frame;
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(screen);
    frame.scroll = scroll;
    auto* column = ScreenColumn::install(*scroll, QString(), spacing);
    QWidget* content = column->parentWidget();
    content->setObjectName(module.rawValue() + u"-content"_s);

    auto* accessory = new QWidget(content);
    auto* accessoryLayout = new QHBoxLayout(accessory);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    frame.pill = new WorldPill(QString(), accessory);
    accessoryLayout->addWidget(frame.pill);
    accessoryLayout->addStretch(1);
    frame.header = new WorldHeader(World::of(module), title, subtitle, std::nullopt, 190, accessory, content);
    column->addWidget(frame.header);
    frame.column = new QVBoxLayout;
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setSpacing(spacing);
    column->addLayout(frame.column);
    column->addStretch(1);
    outer->addWidget(scroll, 1);

    frame.bar = new QVBoxLayout;
    frame.bar->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(frame.bar);
    return frame;
}
