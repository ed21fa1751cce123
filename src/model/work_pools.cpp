#include "model/work_pools.h"

#include "platform/io_priority.h"

#include <QtCore/QThread>

#include <algorithm>

namespace {
constexpr int kMinimumThreads = 4;
}

WorkPools::WorkPools()
{
    const int threads = std::max(QThread::idealThreadCount(), kMinimumThreads);
    m_utility.setMaxThreadCount(threads);
    m_user.setMaxThreadCount(threads);
    m_encoder.setMaxThreadCount(1);
}

WorkPools::~WorkPools() { shutdown(); }

void WorkPools::shutdown()
{
    // QThreadPool::clear() would delete a queued task without finishing its
    // future, so whatever waits on it would wait for ever. A cancelled task
    // still leaves the queue in turn, finishing its future without running
    // the job.
    const auto cancelQueued = [this] {
        QMutexLocker lock(&m_ticketsMutex);
        for (const std::shared_ptr<Ticket>& ticket : m_tickets) {
            if (ticket->cancel())
                ticket->future.cancel();
        }
        m_tickets.clear();
    };
    // The queue goes before the running jobs are asked to stop: a job that
    // stops frees its thread, which would start the next queued job before
    // its ticket was reached. Once more after: start() reads the stop under
    // the tickets' lock, so only a job queued in between is left to cancel.
    cancelQueued();
    m_stop.request_stop();
    cancelQueued();
    // Jobs waiting for the event loop would wait for ever on a thread that
    // is blocked here: let them all through. Jobs they start come from other
    // threads and wait for nothing.
    openAllGates();
    m_utility.waitForDone();
    m_user.waitForDone();
    m_encoder.waitForDone();
}

std::shared_ptr<WorkPools::Gate> WorkPools::newGate()
{
    auto gate = std::make_shared<Gate>();
    {
        QMutexLocker lock(&m_gatesMutex);
        // Only the pools' own thread returns to an event loop that opens gates.
        if (QThread::currentThread() != m_context.thread()) {
            gate->open();
            return gate;
        }
        std::erase_if(m_gates, [](const std::weak_ptr<Gate>& g) { return g.expired(); });
        m_gates.push_back(gate);
    }
    QMetaObject::invokeMethod(&m_context, [gate] { gate->open(); }, Qt::QueuedConnection);
    return gate;
}

void WorkPools::openAllGates()
{
    QMutexLocker lock(&m_gatesMutex);
    for (const std::weak_ptr<Gate>& weak : m_gates) {
        if (const std::shared_ptr<Gate> gate = weak.lock())
            gate->open();
    }
    m_gates.clear();
}

void WorkPools::lowerThisThreadOnce()
{
    // Pool threads belong to one pool for their whole life, so a flag per
    // thread is enough to lower each utility thread exactly once.
    thread_local bool lowered = false;
    if (!lowered) {
        ThreadPriority::lowerCpu();
        lowered = true;
    }
}
