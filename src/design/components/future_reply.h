#pragma once

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>

#include <type_traits>
#include <utility>

// How a widget hears that a piece of background work it started has ended.
//
//   FutureReply::whenDone(this, model.scanLaunchItems(), [this] { refresh(); });
//
// `reply` runs on `owner`'s thread once the future finishes, and only while
// `owner` lives: a QFutureWatcher that `owner` owns carries it, so deleting
// the owner first (a screen left mid-job) drops the reply with the watcher.
// QFuture::then(owner, ...) is not used: Qt 6.4 asserts when its context
// goes before the future finishes.
//
// `reply` takes the future's value (skipped when the future finished without
// one, as a cancelled one does), the future itself, or nothing.
namespace FutureReply {

template <typename T, typename Reply>
void whenDone(QObject* owner, QFuture<T> future, Reply reply)
{
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, reply = std::move(reply)]() mutable {
                         watcher->deleteLater();
                         const QFuture<T> done = watcher->future();
                         if constexpr (std::is_invocable_v<Reply&, const QFuture<T>&>) {
                             reply(done);
                         } else if constexpr (std::is_invocable_v<Reply&>) {
                             reply();
                         } else {
                             if (done.resultCount() > 0)
                                 reply(done.result());
                         }
                     });
    watcher->setFuture(std::move(future));
}

// Says why a widget does not wait for `future`: the work publishes its result
// in the model's properties, which the widget already follows.
template <typename T>
void published(const QFuture<T>& future)
{
    Q_UNUSED(future);
}

} // namespace FutureReply
