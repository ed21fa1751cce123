// The "manifest.json" codec of the quarantine, kept apart from the file work
// so it can be fuzzed on its own.
#include "engine/quarantine/quarantine.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Dates are stored as seconds since 2001-01-01T00:00:00Z.
constexpr qint64 kReferenceEpochMs = 978307200000;
// Beyond about ±250,000 years QDateTime has no room; such a date is clamped
// rather than refused, so the batch stays listed (and expired).
constexpr double kMaxAbsSeconds = 8e12;

// Subtracts in milliseconds before dividing, so the fraction keeps millisecond precision:
// 2001-01-01T00:00:01.500Z gives 1.5.
double toReferenceSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    const double clamped = std::clamp(seconds, -kMaxAbsSeconds, kMaxAbsSeconds);
    // Rounds to the nearest millisecond, halves away from zero: 1.2345 seconds becomes
    // llround(1234.5) = 1235 ms.
    const auto ms = static_cast<qint64>(std::llround(clamped * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms + kReferenceEpochMs, Qt::UTC);
}

// Any missing or wrongly typed field makes the entry absent, and decodeManifest then refuses the
// whole manifest.
std::optional<Quarantine::Entry> decodeEntry(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue original = o.value(QLatin1String("original"));
    const QJsonValue stored = o.value(QLatin1String("stored"));
    const QJsonValue bytes = o.value(QLatin1String("bytes"));
    if (!original.isString() || !stored.isString() || !bytes.isDouble())
        return std::nullopt;
    // A whole number that fits 64 bits; 1.5 or 1e30 is not a byte count.
    constexpr qint64 kNotInteger = std::numeric_limits<qint64>::min();
    const qint64 n = bytes.toInteger(kNotInteger);
    if (n == kNotInteger)
        return std::nullopt;
    Quarantine::Entry entry{original.toString(), stored.toString(), n};
    const QJsonValue standIn = o.value(QLatin1String("standIn"));
    if (standIn.isUndefined() || standIn.isNull())
        return entry;
    // A non-object "standIn" yields an empty object here, so its lookups are undefined; the
    // isObject test below refuses it.
    const QJsonObject s = standIn.toObject();
    const QJsonValue path = s.value(QLatin1String("path"));
    const QJsonValue link = s.value(QLatin1String("link"));
    const QJsonValue content = s.value(QLatin1String("content"));
    // A path, and exactly one of a link's target or a file's bytes.
    if (!standIn.isObject() || !path.isString() || link.isUndefined() == content.isUndefined())
        return std::nullopt;
    Quarantine::StandIn made{path.toString(), {}, {}};
    // An empty or non-string "link" falls to the content branch, where a missing or non-string
    // "content" is refused.
    if (link.isString() && !link.toString().isEmpty()) {
        made.linkTarget = link.toString();
    } else {
        // Invalid Base64 characters make the decode fail instead of being skipped.
        const auto bytes = QByteArray::fromBase64Encoding(content.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!content.isString() || !bytes)
            return std::nullopt;
        made.content = *bytes;
    }
    entry.standIn = std::move(made);
    return entry;
}

} // namespace

QByteArray Quarantine::encodeManifest(const Batch& batch)
{
    QJsonArray entries;
    for (const Entry& e : batch.entries) {
        // Each key is written whatever the value, so decodeEntry's type checks hold for every
        // entry this encoder writes.
        QJsonObject entry{
            {QStringLiteral("original"), e.original},
            {QStringLiteral("stored"), e.stored},
            {QStringLiteral("bytes"), e.bytes},
        };
        if (e.standIn) {
            QJsonObject standIn{{QStringLiteral("path"), e.standIn->path}};
            if (!e.standIn->linkTarget.isEmpty())
                standIn.insert(QStringLiteral("link"), e.standIn->linkTarget);
            else
                standIn.insert(QStringLiteral("content"), QString::fromLatin1(e.standIn->content.toBase64()));
            entry.insert(QStringLiteral("standIn"), standIn);
        }
        entries.append(entry);
    }
    QJsonObject o{
        {QStringLiteral("id"), batch.id},
        {QStringLiteral("date"), toReferenceSeconds(batch.date)},
        {QStringLiteral("entries"), entries},
    };
    // An absent keepDays leaves the key out, and the decoder reads a missing key as absent, so the
    // default wait survives a round trip.
    if (batch.keepDays)
        o.insert(QStringLiteral("keepDays"), *batch.keepDays);
    // Compact JSON has "/" only inside strings, where "\/" means the same;
    // writing it escaped keeps the files byte-compatible with older ones.
    return QJsonDocument(o).toJson(QJsonDocument::Compact).replace("/", "\\/");
}

// The document must be a JSON object with a string "id", a numeric "date" and an "entries" array;
// readBatch replaces the decoded id with the batch folder's name.
std::optional<Quarantine::Batch> Quarantine::decodeManifest(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue date = o.value(QLatin1String("date"));
    const QJsonValue entries = o.value(QLatin1String("entries"));
    const QJsonValue keepDays = o.value(QLatin1String("keepDays"));
    if (!id.isString() || !date.isDouble() || !entries.isArray())
        return std::nullopt;
    // keepDays may be missing, null or a number; a string or any other type refuses the manifest.
    if (!keepDays.isUndefined() && !keepDays.isNull() && !keepDays.isDouble())
        return std::nullopt;

    Batch batch;
    batch.id = id.toString();
    batch.date = fromReferenceSeconds(date.toDouble());
    if (keepDays.isDouble())
        batch.keepDays = keepDays.toDouble();
    const QJsonArray list = entries.toArray();
    batch.entries.reserve(list.size());
    // Entries keep their array order, which restore reports as batch order; one undecodable entry
    // refuses the whole batch rather than hiding that entry.
    for (const QJsonValue& value : list) {
        auto entry = decodeEntry(value);
        if (!entry)
            return std::nullopt;
        batch.entries.append(std::move(*entry));
    }
    return batch;
}
