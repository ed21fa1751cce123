/*
 * Gives the preferred-language list from a replaceable source or, when no source is set, from the
 * system locale, and keeps a generation counter that each change bumps.
 */
#include "platform/preferred_languages.h"

#include <QtCore/QLocale>
#include <QtCore/QMutex>

#include <atomic>

namespace {
QMutex g_mutex;
PreferredLanguages::Source g_source;
std::atomic<quint64> g_generation{0};
} // namespace

QStringList PreferredLanguages::current()
{
    Source source;
    {
        QMutexLocker lock(&g_mutex);
        // The source is copied under the lock and called after the lock is released, so a slow
        // source does not block setSource().
        source = g_source;
    }
    if (source)
        return source();
    return QLocale::system().uiLanguages();
}

void PreferredLanguages::setSource(Source source)
{
    {
        QMutexLocker lock(&g_mutex);
        g_source = std::move(source);
    }
    notifyChanged();
}

void PreferredLanguages::notifyChanged() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

quint64 PreferredLanguages::generation() { return g_generation.load(std::memory_order_acquire); }
