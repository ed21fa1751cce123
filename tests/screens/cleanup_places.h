#pragma once

// A made-up junk place for the cleanup screen's tests: its texts name its id,
// its rows show a path's last part.
#include "engine/junk/place.h"

#include <QtCore/QString>

inline Place place(const QString& id, Place::Group group, Safety safety = Safety::Safe, bool regrows = false)
{
    Place p;
    p.id = id;
    p.group = group;
    p.title = id + QStringLiteral(" place");
    p.what = QStringLiteral("What ") + id;
    p.ifDeleted = QStringLiteral("Gone ") + id;
    p.safety = safety;
    p.regrows = regrows;
    p.label = [](const QString& path) { return path.section(u'/', -1); };
    return p;
}
