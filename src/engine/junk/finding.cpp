#include "engine/junk/finding.h"

#include "engine/junk/catalog.h"

#include <QtCore/QFileInfo>

QString Finding::name() const
{
    if (place.label)
        return place.label(path);
    if (place.group == Place::Group::Caches || place.group == Place::Group::Logs)
        return Catalog::displayName(path);
    return QFileInfo(path).fileName();
}
