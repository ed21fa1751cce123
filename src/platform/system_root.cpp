#include "platform/system_root.h"

#include <QtCore/QDir>
#include <QtCore/QMutex>

namespace {
QMutex g_mutex;
QString g_root;

QString exchange(QString root)
{
    QMutexLocker lock(&g_mutex);
    std::swap(g_root, root);
    return root;
}
} // namespace

QString SystemRoot::resolve(const QString& absolute)
{
    QString root;
    {
        QMutexLocker lock(&g_mutex);
        root = g_root;
    }
    if (root.isEmpty())
        return absolute;
    return QDir::cleanPath(root + QLatin1Char('/') + absolute);
}

SystemRoot::Scoped::Scoped(const QString& root) : m_previous(exchange(QDir::cleanPath(root))) {}

SystemRoot::Scoped::~Scoped() { exchange(m_previous); }
