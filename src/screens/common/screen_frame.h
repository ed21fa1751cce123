#pragma once

#include "design/components/chips.h"
#include "engine/base/module.h"

#include <QtCore/QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;
class WorldHeader;

// The frame every list screen shares: a scrolling column, padded 28, with the
// world header (its pill as the accessory) and the place for what follows,
// the window's ground showing through; below it, outside the scroll, the
// place of the action bar. `spacing` parts the header and what follows.
struct ScreenFrame {
    QScrollArea* scroll = nullptr;
    WorldHeader* header = nullptr;
    WorldPill* pill = nullptr; // the header's pill, its words following the model
    QVBoxLayout* column = nullptr; // below the header, `spacing` apart
    QVBoxLayout* bar = nullptr;

    [[nodiscard]] static ScreenFrame make(QWidget* screen, Module module, const QString& title,
                                          const QString& subtitle, int spacing = 20);
};
