#pragma once

// The model's own machinery, for its source files only: the quarantine as
// pool jobs use it, the move's two halves and the step that brings a pool
// job's result back to the main thread. Views never include it.

#include "engine/quarantine/activity_log.h"
#include "engine/quarantine/quarantine.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "model/progress_relay.h"
#include "model/work_pools.h"

#include <QtCore/QDateTime>
#include <QtCore/QFuture>
#include <QtCore/QList>
#include <QtCore/QString>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

struct AppModel::MoveResult {
    qint64 bytes = 0;
    std::optional<QString> batchID;
    PathSet moved;
};

// The batches as a pool job read them. Of two listings the one begun
// later wins, whatever order they come back in.
struct AppModel::Listing {
    quint64 stamp = 0; // 0: nothing was read
    QList<Quarantine::Batch> batches;
};
// The quarantine as pool jobs use it; copies share the store's cache and
// the count of listings begun.
struct AppModel::Store {
    Quarantine quarantine;
    std::shared_ptr<std::atomic<quint64>> listings;
    [[nodiscard]] Listing list() const;
};
// A job's value and the batches listed after its work.
template <typename T>
struct AppModel::Listed {
    T value{};
    Listing listing;
};
// What a move into the quarantine brings back from its pool job.
struct AppModel::Stored {
    Quarantine::MoveResult result;
    // The store threw before anything moved; the batches were not listed.
    std::optional<QString> error;
    Listing listing;
};

// The one road into the quarantine, in two halves. A Mover, made on the main
// thread when the move is asked for (the store, the time, the wait), runs on a
// pool: it moves the items as one batch and lists the batches.
struct AppModel::Mover {
    Store store;
    QDateTime at;
    double keepDays = 0;
    [[nodiscard]] Stored operator()(const QList<Quarantine::Item>& items) const;
};

// Hands a pool job's result to `publish` on the main thread. When the job
// (or `publish`) threw, `recover` runs there instead, in a transaction of
// its own and with the same result type, so no busy flag stays set and
// the returned future finishes; it may take the std::exception_ptr (null
// for a job that never ran) to say what went wrong. One step, tied to the
// model: once the model is gone nothing runs, so a job stopped or never
// run because the pools shut down publishes nothing.
template <typename T, typename Publish, typename Recover>
auto AppModel::settle(QFuture<JobOutcome<T>> job, Publish publish, Recover recover)
{
    return job.then(this, [this, publish = std::move(publish), recover = std::move(recover)](
                              const JobOutcome<T>& outcome) mutable {
        std::exception_ptr error = outcome.error();
        if (outcome.succeeded()) {
            try {
                if constexpr (std::is_void_v<T>)
                    return publish();
                else
                    return publish(outcome.value());
            } catch (...) {
                error = std::current_exception();
            }
        }
        Transaction transaction(*this);
        if constexpr (std::is_invocable_v<Recover&, std::exception_ptr>)
            return recover(error);
        else
            return recover();
    });
}
// The same for a job that reports progress through `relay`: the relay
// closes before the result or the recovery publishes.
template <typename T, typename Publish, typename Recover>
auto AppModel::settle(QFuture<JobOutcome<T>> job, std::shared_ptr<ProgressRelay> relay, Publish publish, Recover recover)
{
    return settle(
        std::move(job),
        [relay, publish = std::move(publish)](const T& result) {
            relay->close();
            return publish(result);
        },
        [relay, recover = std::move(recover)](std::exception_ptr error) mutable {
            relay->close();
            if constexpr (std::is_invocable_v<Recover&, std::exception_ptr>)
                return recover(error);
            else
                return recover();
        });
}
