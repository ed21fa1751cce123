/*
 * Maps machine-wide absolute paths below the root held in an override slot.
 */
#include "platform/system_root.h"

#include <QtCore/QDir>

OverrideSlot<QString>& SystemRoot::rootSlot()
{
    static OverrideSlot<QString> root;
    return root;
}

QString SystemRoot::resolve(const QString& absolute)
{
    const QString root = rootSlot().get();
    if (root.isEmpty())
        return absolute;
    // Root "/t" with "/etc/x" gives "/t/etc/x".
    return QDir::cleanPath(root + QLatin1Char('/') + absolute);
}
