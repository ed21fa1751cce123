/*
 * Compresses a video on the encoder pool and, once the smaller copy exists, moves the original
 * into the quarantine through a Mover made on the main thread. Progress per video is kept in
 * m_compressing, keyed by URL, and reaches it through a ProgressRelay that settle closes before
 * the result publishes. The publish step turns the outcome into the text the returned future
 * carries. withoutCompressing lets other moves skip videos whose compression is still running, so
 * their originals are not moved twice.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"

#include "engine/prefs/settings.h"
#include "engine/prefs/text.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <variant>

namespace {

QString fileName(const QString& path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

QString compressedText(const VideoCompressor::Result& result, const QString& days)
{
    return Text::pick("Done: %1 takes %2 (was %3). The original waits %4 in quarantine.",
                      "Listo: %1 ocupa %2 (antes %3). El original espera %4 en la cuarentena.")
        .arg(Text::quoted(fileName(result.output)), Text::bytes(result.after), Text::bytes(result.before), days);
}

QString bothStayText(const VideoCompressor::Result& result)
{
    return Text::pick("I made %1 (%2), but the original couldn't be moved: both are still there.",
                      "Creé %1 (%2), pero el original no se pudo mover: siguen los dos.")
        .arg(Text::quoted(fileName(result.output)), Text::bytes(result.after));
}

QString couldNotCompressText(const QString& video)
{
    return Text::pick("I couldn't compress this video (%1). Nothing was touched.",
                      "No pude comprimir este video (%1). No se tocó nada.")
        .arg(fileName(video));
}

// Only two failure kinds get their own wording; any other kind falls through to the generic
// message.
QString failureText(const VideoCompressor::Outcome& outcome, const QString& video)
{
    if (const auto* failure = std::get_if<VideoCompressor::Failure>(&outcome)) {
        if (failure->kind == VideoCompressor::Failure::Kind::DoesNotPlay)
            return Text::pick("The compressed video didn't pass my check, so I discarded it. The original is unchanged.",
                              "El video comprimido no pasó mi revisión, así que lo descarté. El original quedó igual.");
        if (failure->kind == VideoCompressor::Failure::Kind::NotSmaller)
            return Text::pick("Compressed it would take %1: not worth it. I discarded it; the original is unchanged.",
                              "Comprimido ocuparía %1: no vale la pena. Lo descarté y el original quedó igual.")
                .arg(Text::bytes(failure->size));
    }
    return couldNotCompressText(video);
}

QString leftOutText(qsizetype count)
{
    return Text::count(count,
                       {"1 video is being compressed, so I left it out: its original moves on its own when the copy "
                        "is ready.",
                        "1 video se está comprimiendo, así que lo dejé fuera: su original se mueve solo cuando la "
                        "copia esté lista."},
                       {"%1 videos are being compressed, so I left them out: their originals move on their own when "
                        "the copies are ready.",
                        "%1 videos se están comprimiendo, así que los dejé fuera: sus originales se mueven solos "
                        "cuando las copias estén listas."});
}

} // namespace

// Both sides are compared as cleaned paths, so a request for "/v//a.mov" matches "/v/a.mov" while
// it is compressing.
QStringList AppModel::withoutCompressing(const QStringList& urls)
{
    if (m_compressing.isEmpty())
        return urls;
    QSet<QString> busy;
    for (auto it = m_compressing.cbegin(); it != m_compressing.cend(); ++it)
        busy.insert(QDir::cleanPath(it.key()));
    QStringList kept;
    qsizetype left = 0;
    for (const QString& url : urls) {
        if (busy.contains(QDir::cleanPath(url)))
            ++left;
        else
            kept.append(url);
    }
    if (left > 0)
        notify(leftOutText(left), Toast::Tone::Info);
    return kept;
}

QFuture<QString> AppModel::compressVideo(const LooseFile& file)
{
    const QString key = file.url;
    // A second request for a video already compressing starts nothing and resolves at once with an
    // empty string.
    if (m_compressing.contains(key))
        return QtFuture::makeReadyFuture(QString());
    {
        // The map is edited as a copy and handed to assign, so m_compressing changes only through
        // assign and its signal.
        QMap<QString, double> compressing = m_compressing;
        compressing.insert(key, 0.0);
        assign(m_compressing, compressing, &AppModel::compressingChanged);
    }
    const std::shared_ptr<ProgressRelay> relay = progressRelay();
    // Called from the encoder job; each fraction goes through the relay rather than into the map
    // directly, and then overwrites this key's entry.
    const VideoCompressor::Progress progress = [this, key, relay](double fraction) {
        relay->send([this, key, fraction] {
            QMap<QString, double> compressing = m_compressing;
            compressing.insert(key, fraction);
            assign(m_compressing, compressing, &AppModel::compressingChanged);
        });
    };
    const auto compress = m_env->compress;
    // Run by both the publish step and the recovery, so the key always leaves the map and the
    // video stops being skipped by moves.
    const auto stopped = [this, key] {
        QMap<QString, double> compressing = m_compressing;
        compressing.remove(key);
        assign(m_compressing, compressing, &AppModel::compressingChanged);
    };
    struct Compressed {
        VideoCompressor::Outcome outcome;
        // The original's move into the quarantine, once its smaller copy is in place.
        QList<Quarantine::Item> items;
        Stored stored;
    };
    const Mover mover = moveLater();
    return settle(
        m_pools->encoder([compress, key, progress, mover](std::stop_token stop) {
            // items and stored stay empty unless compression produced a result.
            Compressed compressed{compress(key, progress, stop), {}, {}};
            // A model closing meanwhile publishes nothing: the original then
            // stays beside its smaller copy rather than move unannounced.
            const auto* result = std::get_if<VideoCompressor::Result>(&compressed.outcome);
            if (result && !stop.stop_requested()) {
                // The original enters the quarantine with its size before compression.
                compressed.items = {{key, result->before}};
                compressed.stored = mover(compressed.items);
            }
            return compressed;
        }),
        relay,
        [this, key, stopped](const Compressed& compressed) {
            Transaction transaction(*this);
            const VideoCompressor::Outcome& outcome = compressed.outcome;
            QString text;
            if (const auto* result = std::get_if<VideoCompressor::Result>(&outcome)) {
                const MoveResult moved = publishMove(compressed.items, compressed.stored);
                // Either sign of a move counts: the original's cleaned path among those moved, or
                // any bytes moved.
                if (moved.moved.contains(QDir::cleanPath(key)) || moved.bytes >= 1) {
                    forget({key});
                    assign(m_arrival,
                           std::optional<Arrival>(
                               Arrival{QUuid::createUuid(), result->before - result->after, moved.batchID}),
                           &AppModel::arrivalChanged);
                    text = compressedText(*result, Prefs::days(settings().quarantineDays()));
                } else {
                    text = bothStayText(*result);
                }
            } else {
                text = failureText(outcome, key);
            }
            stopped();
            return text;
        },
        [key, stopped] {
            stopped();
            return couldNotCompressText(key);
        });
}
