/*
 * Re-encodes a video through an Exporter and keeps the result only after several checks.
 * compress() first asks canExport(), then writes into a PendingFile in the source's folder. It
 * requires savesEnough() on the two sizes and plays() on the pending file against the source. Only
 * then does it publish the file under the first free name from destination() and copy the source's
 * modification time onto it. Because every step runs through the Exporter's functions, tests can
 * swap the encoder and the prober without touching files.
 */
#include "inspection/video/video_compressor.h"

#include "engine/prefs/text.h"
#include "platform/pending_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// lstat, not stat, so a dangling symbolic link still counts as a taken name.
bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Best effort: the new movie keeps the source's modification date. (Linux
// can't set a birth time, so the creation date stays the new file's own.)
void copyDates(const QString& source, const QString& output)
{
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        return;
    // UTIME_OMIT leaves the access time as it is; only the second entry, the modification time, is
    // set from the source.
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(output).constData(), times, 0);
}

} // namespace

const VideoCompressor::Exporter& VideoCompressor::ffmpegExporter()
{
    static const Exporter exporter{VideoExport::canExport, VideoExport::exportHevc, VideoExport::probe};
    return exporter;
}

qint64 VideoCompressor::size(const QString& path)
{
    struct stat st {};
    // A folder or other non-regular file counts as 0, which savesEnough() then refuses.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<qint64>(st.st_size);
}

bool VideoCompressor::savesEnough(qint64 before, qint64 after)
{
    if (before < 1 || after < 1)
        return false;
    // Example: 100 MB down to 75 MB saves 0.25 and passes; down to 85 MB saves 0.15 and fails; a
    // larger output gives a negative saving and fails.
    return static_cast<double>(before - after) / static_cast<double>(before) >= kMinimumSaving;
}

QString VideoCompressor::destination(const QString& path)
{
    const QFileInfo source(path);
    const QString folder = source.path();
    QString base = source.fileName();
    // dot > 0 keeps a name that starts with its only dot, such as ".clip", whole instead of
    // truncating it to nothing.
    if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot > 0)
        base.truncate(dot);
    const QString word = Text::pick("compressed", "comprimido");
    QString candidate = folder + QLatin1Char('/') + base + QStringLiteral(" (") + word + QStringLiteral(").mov");
    // Numbering starts at 2, so the second candidate is "(compressed 2)"; the loop runs until a
    // name is free.
    for (int n = 2; exists(candidate); ++n)
        candidate = folder + QLatin1Char('/') + base + QStringLiteral(" (") + word + QLatin1Char(' ')
            + QString::number(n) + QStringLiteral(").mov");
    return candidate;
}

bool VideoCompressor::plays(const QString& path, const QString& like, const Exporter& exporter)
{
    const auto result = exporter.probe(path);
    // A result that can't be probed or has no video fails, and so does a source that can't be
    // probed.
    if (!result || !result->hasVideo)
        return false;
    const auto source = exporter.probe(like);
    if (!source)
        return false;
    // A movie that lost its sound does not play like its source.
    if (result->audioStreams < source->audioStreams)
        return false;
    const double difference = std::fabs(result->duration - source->duration);
    // An unknown duration is NaN, so the difference is NaN and the check fails. Example: 60.4 s
    // against 59.8 s differ by 0.6, within the 1.0 tolerance.
    return !std::isnan(difference) && difference <= kDurationTolerance;
}

VideoCompressor::Outcome VideoCompressor::compress(const QString& path, const Progress& progress,
                                                   std::stop_token stop, const Exporter& exporter)
{
    if (!exporter.canExport(path))
        return Failure::cannotRead();

    PendingFile pending(QFileInfo(path).path());
    if (!pending.isOpen())
        return Failure::exportFailed(QString::fromLocal8Bit(std::strerror(errno)));
    // The pending file vanishes unpublished on every return below but the last.
    const std::optional<QString> error = exporter.run(path, pending.fd(), progress, stop);
    // Checked before the error, so an export ended by a stop request reports Stopped rather than
    // the exporter's stop text.
    if (stop.stop_requested())
        return Failure::stopped();
    if (error)
        return Failure::exportFailed(*error);

    const qint64 before = size(path);
    const qint64 after = pending.size();
    if (!savesEnough(before, after))
        return Failure::notSmaller(after);
    if (!plays(pending.readablePath(), path, exporter))
        return Failure::doesNotPlay();

    // The no-replace link is the check: a name taken meanwhile moves on to the next.
    constexpr int kAttempts = 16;
    int linkError = EEXIST;
    QString output;
    // Each attempt asks destination() again, since a name seen free can be taken before publish().
    // EEXIST retries, any other errno ends the loop, and 16 straight EEXIST results end as a
    // MoveError.
    for (int attempt = 0; attempt < kAttempts && linkError == EEXIST; ++attempt) {
        output = destination(path);
        linkError = pending.publish(output);
    }
    if (linkError != 0)
        return MoveError{linkError, QString::fromLocal8Bit(std::strerror(linkError))};
    // Runs only after the name exists; a failure here is ignored and the result still counts.
    copyDates(path, output);
    return Result{output, before, after};
}
