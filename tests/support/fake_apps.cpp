/*
 * Installs test sources for the running-app list and the installed-app names through
 * RunningApps::setSource and AppLookup::setSource, and clears them again in the destructors. Each
 * source lambda captures a shared_ptr to the fake's data rather than this, so the data lives as
 * long as any copy of the lambda does. Reads from worker threads and writes from the test meet
 * under the state's mutex.
 */
#include "support/fake_apps.h"

#include "platform/app_lookup.h"
#include "platform/running_apps.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <stdexcept>

FakeRunningApps::FakeRunningApps(QSet<QString> ids) : m_state(std::make_shared<State>())
{
    m_state->ids = std::move(ids);
    RunningApps::setSource([state = m_state] {
        QMutexLocker lock(&state->mutex);
        // The count goes up before the fail check, so a reading that throws still counts.
        ++state->reads;
        const QCoreApplication* app = QCoreApplication::instance();
        // Without a QCoreApplication a reading is counted but never as a main-thread one.
        if (app && QThread::currentThread() == app->thread())
            ++state->mainThreadReads;
        if (state->fail)
            throw std::runtime_error("the process list went away");
        return state->ids;
    });
}

FakeRunningApps::~FakeRunningApps() { RunningApps::setSource({}); }

void FakeRunningApps::set(QSet<QString> ids)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->ids = std::move(ids);
}

void FakeRunningApps::failReads(bool fail)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->fail = fail;
}

int FakeRunningApps::reads() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->reads;
}

int FakeRunningApps::mainThreadReads() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->mainThreadReads;
}

FakeAppLookup::FakeAppLookup(QHash<QString, Names> apps)
    : m_apps(std::make_shared<const QHash<QString, Names>>(std::move(apps)))
{
    AppLookup::setSource([apps = m_apps](const QString& id, bool spanish) -> std::optional<QString> {
        const auto it = apps->constFind(id);
        if (it == apps->constEnd())
            return std::nullopt;
        // Example: id "a" with Names{"Chrome", ""} answers "Chrome" whether or not Spanish is
        // asked.
        return spanish && !it->spanish.isEmpty() ? it->spanish : it->english;
    });
}

FakeAppLookup::~FakeAppLookup() { AppLookup::setSource({}); }
