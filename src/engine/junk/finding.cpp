/*
 * Names findings: name() returns the stored shownName or else the path's last component, and
 * nameOf, run while measuring, prefers the place's label, then Catalog::displayName for caches and
 * logs.
 */
#include "engine/junk/finding.h"

#include "engine/junk/catalog.h"

#include <QtCore/QFileInfo>

QString Finding::name() const
{
    if (!shownName.isEmpty())
        return shownName;
    return QFileInfo(path).fileName();
}

QString Finding::nameOf(const QString& path, const Place& place)
{
    if (place.label)
        return place.label(path);
    if (place.group == Place::Group::Caches || place.group == Place::Group::Logs)
        return Catalog::displayName(path);
    return QFileInfo(path).fileName();
}
