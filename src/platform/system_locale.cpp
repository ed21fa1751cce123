/*
 * Keeps an optional locale override behind a mutex; current() returns it when set, else
 * QLocale::system().
 */
#include "platform/system_locale.h"

#include <QtCore/QMutex>

namespace {
QMutex g_mutex;
std::optional<QLocale> g_locale;
} // namespace

QLocale SystemLocale::current()
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_locale)
            return *g_locale;
    }
    return QLocale::system();
}

void SystemLocale::set(std::optional<QLocale> locale)
{
    QMutexLocker lock(&g_mutex);
    g_locale = std::move(locale);
}
