#pragma once

#include "engine/text.h"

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
// A job started on the pools' own (main) thread hands over its result, or
// the exception it threw, only once that thread has been back to its event
// loop, so the continuation a model method attaches to the returned future
// never runs inside that method, even when the job ends at once: the method
// returns, then the result publishes. A job started on any other thread
// waits for nothing: the main thread may be blocked meanwhile.
//
// A job words its texts in the language in force when it was started, even
// when the preference changes while it runs.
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

    class Passage {
    public:
        explicit Passage(Gate& gate) : m_gate(gate) {}
        ~Passage() { m_gate.pass(); }
        Passage(const Passage&) = delete;
        Passage& operator=(const Passage&) = delete;

    private:
        Gate& m_gate;
    };

    template <typename Job>
    auto start(QThreadPool* pool, Job job) -> QFuture<std::invoke_result_t<Job>>
    {
        std::shared_ptr<Gate> gate = newGate();
        const bool spanish = Text::isSpanish();
        return QtConcurrent::run(pool, [job = std::move(job), gate, spanish]() mutable {
            // Passed on the way out, whether the job returns or throws.
            const Passage passage(*gate);
            const Text::LanguagePin language(spanish);
            return job();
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
