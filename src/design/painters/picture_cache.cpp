#include "design/painters/picture_cache.h"

#include <QtGui/QPixmapCache>

void PictureCache::reserve()
{
    if (QPixmapCache::cacheLimit() < kLimitKiB)
        QPixmapCache::setCacheLimit(kLimitKiB);
}
