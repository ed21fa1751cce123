#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QThreadPool>

#include <type_traits>
#include <utility>

// The model's two pools of background threads.
//   utility: disk walks, copies, the expiry purge. Its threads lower their
//            processor priority once, the first time they run a job.
//   user:    work the user waits for (app list, checks, restore, purge).
// Jobs that walk the disk open an IoPriorityScope themselves.
class WorkPools {
public:
    WorkPools();
    ~WorkPools();
    WorkPools(const WorkPools&) = delete;
    WorkPools& operator=(const WorkPools&) = delete;

    template <typename Job>
    auto utility(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        return QtConcurrent::run(&m_utility, [job = std::move(job)]() mutable {
            lowerThisThreadOnce();
            return job();
        });
    }

    template <typename Job>
    auto user(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        return QtConcurrent::run(&m_user, std::move(job));
    }

    // Blocks until every queued and running job has ended.
    void waitForDone();

private:
    static void lowerThisThreadOnce();

    QThreadPool m_utility;
    QThreadPool m_user;
};
