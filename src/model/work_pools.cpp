#include "model/work_pools.h"

#include "platform/io_priority.h"

#include <QtCore/QThread>

namespace {
constexpr int kMinimumThreads = 4;
}

WorkPools::WorkPools()
{
    const int threads = std::max(QThread::idealThreadCount(), kMinimumThreads);
    m_utility.setMaxThreadCount(threads);
    m_user.setMaxThreadCount(threads);
}

WorkPools::~WorkPools() { waitForDone(); }

void WorkPools::waitForDone()
{
    m_utility.waitForDone();
    m_user.waitForDone();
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
