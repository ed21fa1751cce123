#include "model/progress_relay.h"

#include <QtCore/QTimer>

#include <algorithm>

void ProgressRelay::send(std::function<void()> apply)
{
    // Held while posting, so close() never returns while a post to a target
    // about to be destroyed is under way.
    QMutexLocker lock(&m_mutex);
    if (!m_target)
        return;
    m_latest = std::move(apply);
    if (m_posted)
        return;
    m_posted = true;
    const auto since = std::chrono::steady_clock::now() - m_delivered;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::max(std::chrono::steady_clock::duration::zero(), std::chrono::steady_clock::duration(kInterval) - since));
    QObject* target = m_target;
    QMetaObject::invokeMethod(
        target,
        [relay = shared_from_this(), target, wait] {
            if (wait.count() <= 0)
                relay->deliver();
            else
                // Tied to the target: nothing runs once it is gone.
                QTimer::singleShot(wait, Qt::PreciseTimer, target, [relay] { relay->deliver(); });
        },
        Qt::QueuedConnection);
}

void ProgressRelay::close()
{
    QMutexLocker lock(&m_mutex);
    m_target = nullptr;
    m_latest = {};
}

void ProgressRelay::deliver()
{
    std::function<void()> apply;
    {
        QMutexLocker lock(&m_mutex);
        m_posted = false;
        m_delivered = std::chrono::steady_clock::now();
        if (!m_target)
            return;
        apply = std::exchange(m_latest, {});
    }
    // Closing happens on this thread too: the relay stays open while this runs.
    if (apply)
        apply();
}
