#include "platform/system_root.h"

#include "platform/override_slot.h"

#include <QtCore/QDir>

namespace {
OverrideSlot<QString>& slot()
{
    static OverrideSlot<QString> root;
    return root;
}
} // namespace

QString SystemRoot::resolve(const QString& absolute)
{
    const QString root = slot().get();
    if (root.isEmpty())
        return absolute;
    return QDir::cleanPath(root + QLatin1Char('/') + absolute);
}

SystemRoot::Scoped::Scoped(const QString& root) : m_previous(slot().exchange(QDir::cleanPath(root))) {}

SystemRoot::Scoped::~Scoped() { slot().exchange(m_previous); }
