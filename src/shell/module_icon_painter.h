#pragma once

#include "engine/module.h"

#include <QtCore/QRectF>

class QPainter;

// A module's icon: its world's gradient tile with its symbol in white.
namespace ModuleIconPainter {
void paint(QPainter& painter, const QRectF& rect, Module module);
} // namespace ModuleIconPainter
