/*
 * Schedules heap trims off the main thread. settle() and rest() restart or shorten one single-shot
 * timer. When the timer fires, the trim is handed to the global thread pool unless the busy hook
 * reports work or an earlier trim is still running. The shared running flag keeps at most one trim
 * in flight, and the shared alive flag lets a task that starts after its owner is destroyed skip
 * the trim.
 */
#include "app/heap_trim.h"

#include "app/startup_memory.h"
#include "model/app_model.h"

#include <QtCore/QThreadPool>

HeapTrim::HeapTrim(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &HeapTrim::fire);
}

// The flag is shared with any queued task, so it outlives this object and those tasks read false.
HeapTrim::~HeapTrim() { m_alive->store(false); }

HeapTrim* HeapTrim::follow(AppModel& model, QObject* parent)
{
    auto* trim = new HeapTrim({[&model] {
                                  return model.scanning() || model.clutterScanning() || model.appsLoading()
                                      || model.cloudScanning() || model.securityScanning() || model.lensScanning()
                                      || model.moving() || model.handingOff() || model.cloudEvicting();
                              }},
                              parent);
    for (const auto signal : {&AppModel::scanningChanged, &AppModel::clutterScanningChanged,
                              &AppModel::appsLoadingChanged, &AppModel::cloudScanningChanged,
                              &AppModel::securityScanningChanged, &AppModel::lensScanningChanged,
                              &AppModel::movingChanged, &AppModel::handingOffChanged, &AppModel::cloudEvictingChanged})
        connect(&model, signal, trim, &HeapTrim::settle);
    connect(&model, &AppModel::moduleChanged, trim, &HeapTrim::rest);
    return trim;
}

void HeapTrim::settle() { m_quiet.start(kQuietMs); }

void HeapTrim::rest()
{
    // rest() only ever brings a trim closer or starts one. With 400 ms left from settle, the timer
    // is kept. With no timer running, or more than restMs left, it is restarted at restMs.
    if (!m_quiet.isActive() || m_quiet.remainingTime() > m_hooks.restMs)
        m_quiet.start(m_hooks.restMs);
}

void HeapTrim::trimHeap() { releaseFreeHeap(); }

void HeapTrim::fire()
{
    // While work is under way the trim is dropped, not deferred: the end of that work calls
    // settle() and schedules it again.
    if (m_hooks.busy && m_hooks.busy())
        return;
    if (m_running->exchange(true)) {
        // The last one is still at work: this one follows it.
        m_quiet.start(kQuietMs);
        return;
    }
    ++m_started;
    QThreadPool::globalInstance()->start([trim = m_hooks.trim, running = m_running, alive = m_alive] {
        // Behind other work the task may start after its owner has gone (the
        // session ended): it would trim under whatever runs next.
        if (alive->load())
            trim();
        running->store(false);
    });
}
