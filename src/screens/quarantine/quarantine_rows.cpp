/*
 * Builds the words of the quarantine screen, in English or Spanish through Text::pick. row()
 * gathers one batch's lines: the count and names use only the entries Companions::counted keeps,
 * while the size adds up the bytes of every entry. expiry() adds the batch's keep days to its date
 * in UTC and gives no date when the result is out of range, and datesLine() then leaves out the
 * deletion date. The remaining functions return fixed labels, titles and prompts, some with a byte
 * amount or the spoken names of a batch filled in.
 */
#include "screens/quarantine/quarantine_rows.h"

#include "engine/junk/companions.h"
#include "engine/prefs/date_text.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"

#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400;

// Trailing slashes are dropped before the last '/' is searched, so "/a/b/" gives "b". A path with
// no slash gives -1 + 1 = 0, so the whole string comes back.
QString lastComponent(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Zero or negative byte counts read "0 KB" rather than going through Text::bytes.
QString bytesText(qint64 bytes) { return bytes < 1 ? QStringLiteral("0 KB") : Text::bytes(bytes); }

} // namespace

// Every entry's bytes count here, including entries that Companions::counted leaves out of the
// item count.
qint64 QuarantineRows::size(const Quarantine::Batch& batch)
{
    qint64 total = 0;
    for (const Quarantine::Entry& entry : batch.entries)
        total += entry.bytes;
    return total;
}

std::optional<QDateTime> QuarantineRows::expiry(const Quarantine::Batch& batch)
{
    // A batch without its own keep days uses the default. For example, a date at epoch 0 plus 30
    // days gives 30 × 86400 × 1000 = 2 592 000 000 ms.
    const double days = batch.keepDays.value_or(Quarantine::kDefaultKeepDays);
    const double ms = double(batch.date.toMSecsSinceEpoch()) + days * kSecondsPerDay * 1000.0;
    // Year ±200 000 lies well inside what QDateTime holds and what a double
    // keeps to the millisecond.
    constexpr double kLimit = 200000.0 * 365.25 * kSecondsPerDay * 1000.0;
    // An invalid date, a non-finite sum or a sum past the limit all return no date before
    // fromMSecsSinceEpoch is reached.
    if (!batch.date.isValid() || !std::isfinite(ms) || std::abs(ms) > kLimit)
        return std::nullopt;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
    // The conversion is checked again, and a QDateTime that still comes out invalid also means no
    // date.
    if (!when.isValid())
        return std::nullopt;
    return when;
}

QString QuarantineRows::countLine(const Quarantine::Batch& batch)
{
    // The item count comes from the counted entries, but the bytes after the "·" come from size(),
    // which covers all entries.
    const QString count = Text::count(Companions::counted(batch.entries).size(), {"1 item", "1 elemento"},
                                      {"%1 items", "%1 elementos"});
    return count + QStringLiteral(" · ") + bytesText(size(batch));
}

QString QuarantineRows::datesLine(const Quarantine::Batch& batch, const QLocale& locale)
{
    const QString cleaned = DateText::abbreviated(batch.date, locale, true);
    const std::optional<QDateTime> until = expiry(batch);
    // A batch whose days are no date is never purged by expiry: no promise.
    if (!until)
        return Text::pick("Cleaned %1", "Limpiado %1").arg(cleaned);
    return Text::pick("Cleaned %1 · deleted %2", "Limpiado %1 · se borra %2")
        .arg(cleaned, DateText::abbreviated(*until, locale, false));
}

QString QuarantineRows::namesLine(const Quarantine::Batch& batch)
{
    const QList<Quarantine::Entry> entries = Companions::counted(batch.entries);
    QStringList names;
    // At most kNamesShown names are listed, and a trailing " …" signals that more entries exist.
    for (qsizetype i = 0; i < entries.size() && i < kNamesShown; ++i)
        names.append(Text::oneLine(lastComponent(entries.at(i).original)));
    QString line = names.join(QStringLiteral(" · "));
    if (entries.size() > kNamesShown)
        line += QStringLiteral(" …");
    return line;
}

QuarantineRows::Row QuarantineRows::row(const Quarantine::Batch& batch, const QSet<QString>& busy,
                                        const QLocale& locale, const QSet<QString>& restoring)
{
    // The status text is empty unless the batch is busy. When busy, it reads "Putting back…" if
    // the batch is also in restoring, and "Freeing…" otherwise.
    const bool working = busy.contains(batch.id);
    return Row{batch.id,
               countLine(batch),
               datesLine(batch, locale),
               namesLine(batch),
               size(batch),
               working,
               !working ? QString() : restoring.contains(batch.id) ? puttingBack() : freeing()};
}

QString QuarantineRows::puttingBack() { return Text::pick("Putting back…", "Devolviendo…"); }

QString QuarantineRows::freeing() { return Text::pick("Freeing…", "Liberando…"); }

QString QuarantineRows::title() { return Text::pick("Quarantine", "Cuarentena"); }

QString QuarantineRows::subtitle(int days)
{
    return Text::pick("What you clean waits here %1. If something is missed, put it back exactly where it was; after "
                      "that it's deleted on its own.",
                      "Lo que limpias espera aquí %1. Si algo hace falta, lo devuelves a su lugar exacto; después se "
                      "borra solo.")
        .arg(Prefs::days(days));
}

QString QuarantineRows::pill(qint64 quarantined)
{
    return Text::pick("%1 waiting", "%1 esperando").arg(bytesText(quarantined));
}

QString QuarantineRows::emptyText()
{
    return Text::pick("The quarantine is empty.", "La cuarentena está vacía.");
}

QString QuarantineRows::note()
{
    return Text::pick("The space comes back to your computer when the quarantine is freed.",
                      "El espacio vuelve a tu equipo cuando se libera la cuarentena.");
}

QString QuarantineRows::freeAllButton(qint64 quarantined)
{
    return Text::pick("Free it all now (%1)", "Liberar todo ya (%1)").arg(bytesText(quarantined));
}

QString QuarantineRows::putBack() { return Text::pick("Put back", "Devolver"); }

QString QuarantineRows::freeNow() { return Text::pick("Free now", "Liberar ya"); }

namespace {

// The batch's items as a list is read aloud: "a, b, c and 2 more".
QString spokenNames(const Quarantine::Batch& batch)
{
    const QList<Quarantine::Entry> entries = Companions::counted(batch.entries);
    QStringList names;
    for (qsizetype i = 0; i < entries.size() && i < QuarantineRows::kNamesShown; ++i)
        names.append(Text::oneLine(lastComponent(entries.at(i).original)));
    QString line = names.join(QStringLiteral(", "));
    // The count of the rest is entries minus names shown. For example, three names shown out of
    // five entries gives "a, b, c and 2 more".
    if (const qsizetype more = entries.size() - names.size(); more > 0)
        line += Text::pick(" and %1 more", " y %1 más").arg(more);
    return line;
}

} // namespace

// The button text names the batch's items through spokenNames, so each row's action reads
// differently.
QString QuarantineRows::putBackBatch(const Quarantine::Batch& batch)
{
    return Text::pick("Put back %1", "Devolver %1").arg(spokenNames(batch));
}

QString QuarantineRows::freeNowBatch(const Quarantine::Batch& batch)
{
    return Text::pick("Free %1 now", "Liberar %1 ya").arg(spokenNames(batch));
}

// The byte amount goes through bytesText, so freeing nothing reads "Free 0 KB for good?".
QString QuarantineRows::freeTitle(qint64 bytes)
{
    return Text::pick("Free %1 for good?", "¿Liberar %1 para siempre?").arg(bytesText(bytes));
}

QString QuarantineRows::freeMessage()
{
    return Text::pick("It can't be put back after this.", "Ya no se podrá devolver.");
}

QString QuarantineRows::freeOne() { return Text::pick("Free", "Liberar"); }

QString QuarantineRows::freeAll() { return Text::pick("Free it all", "Liberar todo"); }
