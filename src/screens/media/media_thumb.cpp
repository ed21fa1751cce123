/*
 * Paints a photo or file tile from the shared thumbnail cache. A missing picture is requested once
 * per path, at the tile's device-pixel width, and the file's icon is drawn until the cache holds
 * the picture.
 */
#include "screens/media/media_thumb.h"

#include "screens/common/file_icons.h"
#include "screens/common/file_thumb.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cmath>

void ThumbSlots::paint(QPainter& painter, const QRectF& rect, const QString& path, FileKind kind)
{
    Thumbnails& thumbnails = Thumbnails::instance();
    QImage image = thumbnails.cached(path);
    if (image.isNull() && Thumbnails::asks(kind) && !m_requests.contains(path)) {
        // The request is in device pixels, so a 120-point tile on a screen with ratio 2 asks for
        // 240 pixels.
        const int px = int(std::ceil(rect.width() * m_view->devicePixelRatioF()));
        QWidget* view = m_view;
        // The answer repaints the view; a slot gone first dropped its wish.
        m_requests.insert(path, thumbnails.request(path, kind, px, [view](const QImage&) { view->update(); }));
    }
    const QPixmap icon =
        image.isNull() ? FileIcons::icon(path, qRound(0.8 * rect.width()), m_view->devicePixelRatioF()) : QPixmap();
    FileThumb::paint(painter, rect, image, 1.0, icon);
}
