#pragma once

#include "engine/clutter/file_kind.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;
class QWidget;

// A file's square thumbnail for painted leaves: the picture when one is at
// hand, else the kind's symbol on a tinted tile; corner radius 0.22 × side.
// `view` is repainted when a picture it asked for arrives.
namespace MediaThumb {

void paint(QPainter& painter, const QRectF& rect, const QString& path, FileKind kind, QWidget* view);

} // namespace MediaThumb
