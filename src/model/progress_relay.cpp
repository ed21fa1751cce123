#include "model/progress_relay.h"

void ProgressRelay::send(std::function<void()> apply)
{
    // Held while posting, so close() never returns while a post to a target
    // about to be destroyed is under way.
    QMutexLocker lock(&m_mutex);
    if (!m_target)
        return;
    QMetaObject::invokeMethod(
        m_target,
        [relay = shared_from_this(), apply = std::move(apply)] {
            if (relay->open())
                apply();
        },
        Qt::QueuedConnection);
}

void ProgressRelay::close()
{
    QMutexLocker lock(&m_mutex);
    m_target = nullptr;
}

bool ProgressRelay::open()
{
    QMutexLocker lock(&m_mutex);
    return m_target != nullptr;
}
