#pragma once

#include "engine/prefs/text.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include <atomic>
#include <exception>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// How a pool job ended, as a value: its result, the exception it threw, or
// nothing when it never ran (the pools shut down first). A job never fails
// its future, so the one step a caller attaches always runs (while its
// context lives) and decides between publishing and recovering.
struct JobDone {};

template <typename T>
class JobOutcome {
public:
    // JobDone for a job that returns nothing.
    using Value = std::conditional_t<std::is_void_v<T>, JobDone, T>;

    JobOutcome() = default;
    static JobOutcome of(Value value)
    {
        JobOutcome outcome;
        outcome.m_state = std::move(value);
        return outcome;
    }
    static JobOutcome failure(std::exception_ptr error)
    {
        JobOutcome outcome;
        outcome.m_state = std::move(error);
        return outcome;
    }

    [[nodiscard]] bool succeeded() const { return std::holds_alternative<Value>(m_state); }
    [[nodiscard]] const Value& value() const { return std::get<Value>(m_state); }
    // Null when the job returned or never ran.
    [[nodiscard]] std::exception_ptr error() const
    {
        const auto* error = std::get_if<std::exception_ptr>(&m_state);
        return error ? *error : nullptr;
    }

private:
    std::variant<std::monostate, Value, std::exception_ptr> m_state;
};

// The model's pools of background threads.
//   utility: disk walks, copies, the expiry purge. Its threads lower their
//            processor priority once, the first time they run a job.
//   user:    work the user waits for (app list, checks, restore, purge).
//   encoder: one thread, video encodes one after another, so nothing else
//            ever waits behind an encode. Lowered like the utility threads.
// Jobs that walk the disk open an IoPriorityScope themselves.
//
// A job may take a std::stop_token: it asks the job to stop when the pools
// shut down. Long work checks it between files, folders, blocks or frames.
//
// A job started on the pools' own (main) thread hands over its outcome only
// once that thread has been back to its event loop, so the continuation a
// model method attaches to the returned future never runs inside that
// method, even when the job ends at once: the method returns, then the result
// publishes. A job started on any other thread waits for nothing: the main
// thread may be blocked meanwhile.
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
    auto utility(Job job)
    {
        return start(&m_utility, std::move(job), true);
    }

    template <typename Job>
    auto user(Job job)
    {
        return start(&m_user, std::move(job), false);
    }

    template <typename Job>
    auto encoder(Job job)
    {
        return start(&m_encoder, std::move(job), true);
    }

    // Cancels the futures of the jobs still queued (they finish without
    // running), asks running jobs to stop, then waits for them.
    // Jobs started afterwards never run. Idempotent.
    void shutdown();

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

    // One job's place in the queue: whichever of the job and shutdown()
    // claims it first decides whether it runs or is cancelled.
    class Ticket {
    public:
        bool begin() { return claim(State::Running); }
        bool cancel() { return claim(State::Cancelled); }
        void end() { m_state = State::Ended; }
        [[nodiscard]] bool ended() const { return m_state == State::Ended; }

        QFuture<void> future;

    private:
        enum class State { Queued, Running, Cancelled, Ended };
        bool claim(State to)
        {
            State queued = State::Queued;
            return m_state.compare_exchange_strong(queued, to);
        }
        std::atomic<State> m_state = State::Queued;
    };

    template <typename Job>
    static auto invoke(Job& job, const std::stop_token& stop)
    {
        if constexpr (std::is_invocable_v<Job&, std::stop_token>)
            return job(stop);
        else
            return job();
    }

    template <typename Job>
    auto start(QThreadPool* pool, Job job, bool lowered)
    {
        using Result = decltype(invoke(job, std::declval<const std::stop_token&>()));
        using Outcome = JobOutcome<Result>;
        const std::shared_ptr<Gate> gate = newGate();
        const auto ticket = std::make_shared<Ticket>();
        const std::stop_token stop = m_stop.get_token();
        const bool spanish = Text::isSpanish();
        QMutexLocker lock(&m_ticketsMutex);
        // Read under the lock shutdown() holds while it stops.
        if (stop.stop_requested())
            ticket->cancel();
        QFuture<Outcome> future = QtConcurrent::run(pool, [job = std::move(job), gate, ticket, stop, lowered,
                                                           spanish]() mutable {
            if (!ticket->begin())
                return Outcome();
            // Passed on the way out, after the outcome is made.
            const Passage passage(*gate);
            const Text::LanguagePin language(spanish);
            struct End {
                Ticket& ticket;
                ~End() { ticket.end(); }
            } end{*ticket};
            if (lowered)
                lowerThisThreadOnce();
            try {
                if constexpr (std::is_void_v<Result>) {
                    invoke(job, stop);
                    return Outcome::of({});
                } else {
                    return Outcome::of(invoke(job, stop));
                }
            } catch (...) {
                return Outcome::failure(std::current_exception());
            }
        });
        ticket->future = QFuture<void>(future);
        std::erase_if(m_tickets, [](const std::shared_ptr<Ticket>& t) { return t->ended() || t->future.isFinished(); });
        m_tickets.push_back(ticket);
        return future;
    }

    std::shared_ptr<Gate> newGate();
    void openAllGates();
    static void lowerThisThreadOnce();

    QObject m_context;
    QMutex m_gatesMutex;
    std::vector<std::weak_ptr<Gate>> m_gates;
    QMutex m_ticketsMutex;
    std::vector<std::shared_ptr<Ticket>> m_tickets;
    std::stop_source m_stop;
    QThreadPool m_utility;
    QThreadPool m_user;
    QThreadPool m_encoder;
};
