#pragma once

// The shared cache of painted pictures (backdrops, card surfaces, shadows).
// Its limit is measured: after a scan of a 200,000-file home and a visit of
// every screen at a device pixel ratio of 1, 16 MiB kept the screens' switch
// times of 96 MiB (within the run-to-run noise) and held about 25 MB less. A
// picture's bytes grow with the square of the ratio, and so does the limit.
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <functional>

class QPainter;

namespace PictureCache {

inline constexpr int kLimitKiB = 16 * 1024; // at a device pixel ratio of 1

// The limit for the screens' highest device pixel ratio (1 to 4).
[[nodiscard]] int limitKiB(double devicePixelRatio);

// Sets the cache's limit; call once after the application object exists.
void reserve();

// Paints what `draw` paints inside `area` (in the painter's coordinates, as
// it would paint there directly), from a picture made once at the same
// device pixels: where the painter only moves and scales, the picture is
// kept per `key`, device scale and sub-pixel place, and copied. `key` names
// everything the drawing shows (texts, colours, fonts, sizes). Other
// transforms and composition modes paint directly.
void paint(QPainter& painter, const QRectF& area, const QString& key, const std::function<void(QPainter&)>& draw);

// Calls `paint` once for each rectangle of the area the painter may paint
// on, the painter clipped to it. Qt copies a picture plainly only under a
// single rectangle (and without smoothing); under a region of several (a
// repaint of what moved in a few places) it fills the copy row by row, and
// splits any fill taller than about 96 rows between its helper threads.
void forEachClipRect(QPainter& painter, const std::function<void()>& paint);

// Paints `area` (logical, on an unscaled or scaled painter) in bands of rows
// short enough that Qt fills each on this thread: a taller fill is split over
// its helper threads, whose hand-offs cost more than the fill for a picture
// made once.
void inBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint);

} // namespace PictureCache

// A widget's picture while it stands still: painted once, then copied on
// every repaint until what it shows (the key), its size, the device pixel
// ratio or the appearance changes.
class RestingPicture {
public:
    void draw(QPainter& painter, QSize size, const QString& key, const std::function<void(QPainter&)>& paint);

private:
    QPixmap m_pixmap;
    QString m_key;
};
