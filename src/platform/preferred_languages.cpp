#include "platform/preferred_languages.h"

#include <QtCore/QLocale>
#include <QtCore/QMutex>

namespace {
QMutex g_mutex;
PreferredLanguages::Source g_source;
} // namespace

QStringList PreferredLanguages::current()
{
    Source source;
    {
        QMutexLocker lock(&g_mutex);
        source = g_source;
    }
    if (source)
        return source();
    return QLocale::system().uiLanguages();
}

void PreferredLanguages::setSource(Source source)
{
    QMutexLocker lock(&g_mutex);
    g_source = std::move(source);
}
