/*
 * Restores and purges quarantine batches on the user pool, then publishes a fresh batch listing
 * and a toast. workOnBatches is the shared path: claimBatches marks the ids busy or refuses, the
 * job runs on a copy of the store and lists the batches after its work, and both the publish step
 * and the recovery release the ids. purgeAll refuses while any batch is busy and purges only a
 * snapshot. The text helpers count companion pairs as one item and say why anything stayed.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"

#include "engine/junk/companions.h"
#include "engine/prefs/text.h"
#include "model/failure_text.h"

#include <cerrno>

namespace {

// A Trash item and its record, or a device and its pointer, count as one item.
QString restoredText(const Quarantine::RestoreResult& restored, qsizetype total)
{
    // back is counted the same way as total in restore, so the difference is what stayed: 5
    // counted items with 3 back leaves 2.
    const qsizetype back = Companions::counted(restored.restored).size();
    const qsizetype stayed = total - back;
    // Something in their place is the usual reason; any other is named.
    const bool occupied = restored.failed.isEmpty() || FailureText::allOf(restored.failed, {EEXIST, ENOTEMPTY});
    // The count of what stayed agrees with its verb: "1 stays", "2 stay".
    if (stayed != 0 && occupied)
        return Text::count(stayed,
                           {"Put back %2; 1 stays in quarantine (something is already in its place).",
                            "Devolví %2; 1 sigue en la cuarentena (ya hay algo en su lugar)."},
                           {"Put back %2; %1 stay in quarantine (something is already in their place).",
                            "Devolví %2; %1 siguen en la cuarentena (ya hay algo en su lugar)."})
            .arg(back);
    // Any other error mix puts the listed reasons into %3.
    if (stayed != 0)
        return Text::count(stayed,
                           {"Put back %2; 1 stays in quarantine (%3).", "Devolví %2; 1 sigue en la cuarentena (%3)."},
                           {"Put back %2; %1 stay in quarantine (%3).", "Devolví %2; %1 siguen en la cuarentena (%3)."})
            .arg(back)
            .arg(FailureText::reasons(restored.failed));
    // Nothing stayed, so only the count put back is said.
    return Text::count(back, {"Put 1 item back where it was.", "Devolví 1 elemento a su lugar."},
                       {"Put %1 items back where they were.", "Devolví %1 elementos a su lugar."});
}

// Only what was removed counts as freed; what stayed is said with its reason.
QString freedText(const Quarantine::PurgeResult& purged)
{
    const QString freed = Text::pick("Freed %1.", "Liberé %1.").arg(Text::bytes(purged.freed));
    const qsizetype stayed = purged.stayed.size();
    if (stayed == 0)
        return freed;
    const QString why = FailureText::reasons(purged.stayed);
    // The singular and plural sentences are chosen by hand here rather than through Text::count.
    if (stayed == 1)
        return freed + QLatin1Char(' ')
            + Text::pick("1 item stays in the quarantine (%1).", "1 elemento sigue en la cuarentena (%1).").arg(why);
    return freed + QLatin1Char(' ')
        + Text::pick("%1 items stay in the quarantine (%2).", "%1 elementos siguen en la cuarentena (%2).")
              .arg(stayed)
              .arg(why);
}

} // namespace

void AppModel::publishPurge(const Listed<Quarantine::PurgeResult>& purged)
{
    Transaction transaction(*this);
    // The freed bytes are logged as activity at the current time before the listing and toast
    // publish.
    m_activity->record(purged.value.freed, now());
    publishBatches(purged.listing);
    notify(freedText(purged.value), purged.value.stayed.isEmpty() ? Toast::Tone::Success : Toast::Tone::Info);
}

template <typename T>
QFuture<void> AppModel::workOnBatches(const QStringList& ids, bool restoring,
                                      std::function<T(const Quarantine&)> job,
                                      std::function<void(const Listed<T>&)> publish)
{
    // When the ids cannot be claimed, nothing runs and a ready future is returned.
    if (!claimBatches(ids, restoring))
        return QtFuture::makeReadyFuture();
    // The job works on a copy of the store, so it never reads m_store from the pool.
    const Store store = *m_store;
    return settle(
        m_pools->user([store, job = std::move(job)] {
            T value = job(store.quarantine);
            // The listing is taken after the job, so it shows the batches as the restore or purge
            // left them.
            return Listed<T>{std::move(value), store.list()};
        }),
        [this, ids, publish = std::move(publish)](const Listed<T>& done) {
            Transaction transaction(*this);
            releaseBatches(ids);
            publish(done);
        },
        [this, ids] {
            releaseBatches(ids);
            refreshBatches();
        });
}

QFuture<void> AppModel::restore(const Quarantine::Batch& batch)
{
    // The total is counted before restoring, with the same companion merging restoredText uses for
    // what came back.
    const qsizetype total = Companions::counted(batch.entries).size();
    return workOnBatches<Quarantine::RestoreResult>(
        {batch.id}, true, [batch](const Quarantine& quarantine) { return quarantine.restore(batch); },
        [this, total](const Listed<Quarantine::RestoreResult>& restored) {
            publishBatches(restored.listing);
            notify(restoredText(restored.value, total), Toast::Tone::Info);
        });
}

QFuture<void> AppModel::purge(const Quarantine::Batch& batch)
{
    return workOnBatches<Quarantine::PurgeResult>(
        {batch.id}, false, [batch](const Quarantine& quarantine) { return quarantine.purge(batch); },
        [this](const Listed<Quarantine::PurgeResult>& purged) { publishPurge(purged); });
}

QFuture<void> AppModel::purge(const QString& batchID)
{
    // The id is looked up in the current batches; an unknown id returns a ready future and does
    // nothing.
    for (const Quarantine::Batch& batch : m_batches) {
        if (batch.id == batchID)
            return purge(batch);
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> AppModel::purgeAll()
{
    // Freeing everything while a batch is being put back would delete what
    // the user asked to keep.
    if (!m_busyBatches.isEmpty())
        return QtFuture::makeReadyFuture();
    // Batches made after this call are not touched.
    const QList<Quarantine::Batch> snapshot = m_batches;
    QStringList ids;
    for (const Quarantine::Batch& batch : snapshot)
        ids << batch.id;
    return workOnBatches<Quarantine::PurgeResult>(
        ids, false,
        [snapshot](const Quarantine& quarantine) {
            Quarantine::PurgeResult total;
            for (const Quarantine::Batch& batch : snapshot)
                total += quarantine.purge(batch);
            return total;
        },
        [this](const Listed<Quarantine::PurgeResult>& purged) { publishPurge(purged); });
}
