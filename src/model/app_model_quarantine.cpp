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
    return Text::count(back, {"Put 1 item back where it was.", "Devolví 1 elemento a su lugar."},
                       {"Put %1 items back where they were.", "Devolví %1 elementos a su lugar."});
}

QString freedText(qint64 freed)
{
    return Text::pick("Freed %1.", "Liberé %1.").arg(Text::bytes(freed));
}

} // namespace

void AppModel::publishPurge(qint64 freed)
{
    Transaction transaction(*this);
    m_activity->record(freed, now());
    reloadBatches();
    notify(freedText(freed), Toast::Tone::Success);
}

QFuture<void> AppModel::restore(const Quarantine::Batch& batch)
{
    const Quarantine* quarantine = m_quarantine.get();
    const qsizetype total = batch.entries.size();
    return settle(
        m_pools.user([quarantine, batch] { return int(quarantine->restore(batch).restored.size()); }),
        [this, total](int back) {
            Transaction transaction(*this);
            reloadBatches();
            notify(restoredText(back, total), Toast::Tone::Info);
        },
        [this] { reloadBatches(); });
}

QFuture<void> AppModel::purge(const Quarantine::Batch& batch)
{
    const Quarantine* quarantine = m_quarantine.get();
    return settle(
        m_pools.user([quarantine, batch] { return quarantine->purge(batch).freed; }),
        [this](qint64 freed) { publishPurge(freed); }, [this] { reloadBatches(); });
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
    // Batches made after this call are not touched.
    const QList<Quarantine::Batch> snapshot = m_batches;
    const Quarantine* quarantine = m_quarantine.get();
    return settle(
        m_pools.user([quarantine, snapshot] {
            qint64 total = 0;
            for (const Quarantine::Batch& batch : snapshot)
                total += quarantine->purge(batch).freed;
            return total;
        }),
        [this](qint64 freed) { publishPurge(freed); }, [this] { reloadBatches(); });
}
