#include "platform/machine_root.h"

#include <QtCore/QDir>

OverrideSlot<QString>& MachineRoot::rootSlot()
{
    static OverrideSlot<QString> root;
    return root;
}

QString MachineRoot::resolve(const QString& absolute)
{
    const QString root = rootSlot().get();
    if (root.isEmpty())
        return absolute;
    return QDir::cleanPath(root + QLatin1Char('/') + absolute);
}
