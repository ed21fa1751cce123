#include "model/app_model.h"

#include "engine/text.h"

namespace {

QString restoredText(int back, qsizetype total)
{
    const qsizetype stayed = total - back;
    if (stayed != 0)
        return Text::pick("Put back %1; %2 stay in quarantine (something is already in their place).",
                          "Devolví %1; %2 siguen en la cuarentena (ya hay algo en su lugar).")
            .arg(back)
            .arg(stayed);
    if (back == 1)
        return Text::pick("Put 1 item back where it was.", "Devolví 1 elemento a su lugar.");
    return Text::pick("Put %1 items back where they were.", "Devolví %1 elementos a su lugar.")
        .arg(back);
}

QString freedText(qint64 freed)
{
    return Text::pick("Freed %1.", "Liberé %1.").arg(Text::bytes(freed));
}

} // namespace

void AppModel::publishPurge(const Listed<qint64>& purged)
{
    Transaction transaction(*this);
    m_activity->record(purged.value, now());
    publishBatches(purged.listing);
    notify(freedText(purged.value), Toast::Tone::Success);
}

template <typename T>
QFuture<void> AppModel::workOnBatches(const QStringList& ids, std::function<T(const Quarantine&)> job,
                                      std::function<void(const Listed<T>&)> publish)
{
    if (!claimBatches(ids))
        return QtFuture::makeReadyFuture();
    const Store store = m_store;
    return settle(
        m_pools.user([store, job = std::move(job)] {
            T value = job(store.quarantine);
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
    const qsizetype total = batch.entries.size();
    return workOnBatches<int>(
        {batch.id}, [batch](const Quarantine& quarantine) { return quarantine.restore(batch); },
        [this, total](const Listed<int>& restored) {
            publishBatches(restored.listing);
            notify(restoredText(restored.value, total), Toast::Tone::Info);
        });
}

QFuture<void> AppModel::purge(const Quarantine::Batch& batch)
{
    return workOnBatches<qint64>(
        {batch.id}, [batch](const Quarantine& quarantine) { return quarantine.purge(batch); },
        [this](const Listed<qint64>& purged) { publishPurge(purged); });
}

QFuture<void> AppModel::purge(const QString& batchID)
{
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
    return workOnBatches<qint64>(
        ids,
        [snapshot](const Quarantine& quarantine) {
            qint64 total = 0;
            for (const Quarantine::Batch& batch : snapshot)
                total += quarantine.purge(batch);
            return total;
        },
        [this](const Listed<qint64>& purged) { publishPurge(purged); });
}
