#pragma once

#include "engine/clutter/file_kind.h"
#include "screens/common/thumbnails.h"

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <memory>

class QPainter;
class QWidget;

// Thumbnails for painted leaves (a photo tile, a file row), from the shared
// thumbnail service: the picture when it is ready, the file's icon until then
// (for good when none comes), on FileThumb's tile. A slot asks once per path
// and repaints its view when the answer comes; dropping the slot drops the wish.
class ThumbSlots {
public:
    explicit ThumbSlots(QWidget* view) : m_view(view) {}

    void paint(QPainter& painter, const QRectF& rect, const QString& path, FileKind kind);
    // Lets go of the wishes for paths no longer shown.
    void clear() { m_requests.clear(); }

private:
    QWidget* m_view;
    QHash<QString, std::shared_ptr<Thumbnails::Request>> m_requests;
};
