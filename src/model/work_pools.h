#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The model's two pools of background threads.
//   utility: disk walks, copies, the expiry purge. Its threads lower their
//            processor priority once, the first time they run a job.
//   user:    work the user waits for (app list, checks, restore, purge).
// Jobs that walk the disk open an IoPriorityScope themselves.
//
// A job's result is handed over only once the thread that started it (the
// main thread) has been back to its event loop, so the continuation a model
// method attaches to the returned future never runs inside that method, even
// when the job ends at once: the method returns, then the result publishes.
class WorkPools {
public:
    WorkPools();
    ~WorkPools();
    WorkPools(const WorkPools&) = delete;
    WorkPools& operator=(const WorkPools&) = delete;

    template <typename Job>
    auto utility(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        return start(&m_utility, [job = std::move(job)]() mutable {
            lowerThisThreadOnce();
            return job();
        });
    }

    template <typename Job>
    auto user(Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        return start(&m_user, std::move(job));
    }

    // Blocks until every queued and running job has ended.
    void waitForDone();

private:
    // Opened by a queued call on the starting thread; stays open.
    class Gate {
    public:
        void open() { m_open.release(); }
        void pass()
        {
            m_open.acquire();
            m_open.release();
        }

    private:
        QSemaphore m_open;
    };

    template <typename Job>
    auto start(QThreadPool* pool, Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        std::shared_ptr<Gate> gate = newGate();
        return QtConcurrent::run(pool, [job = std::move(job), gate]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Job>>) {
                job();
                gate->pass();
            } else {
                auto result = job();
                gate->pass();
                return result;
            }
        });
    }

    std::shared_ptr<Gate> newGate();
    void openAllGates();
    static void lowerThisThreadOnce();

    QObject m_context;
    QMutex m_gatesMutex;
    std::vector<std::weak_ptr<Gate>> m_gates;
    QThreadPool m_utility;
    QThreadPool m_user;
};
