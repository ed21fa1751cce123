/*
 * Wrappers that load the codec entry points, open the source as a regular user file, and hand the
 * descriptor and path to the codec library. probe() and canExport() report a library that won't
 * load or a file that won't open as absent or false. exportHevc() reports the same cases as an
 * error text.
 */
#include "inspection/video/video_export.h"

#include "inspection/codecs/codec_library.h"
#include "platform/user_file.h"

using namespace Qt::StringLiterals;

std::optional<VideoExport::Probe> VideoExport::probe(const QString& path)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    if (!codecs)
        return std::nullopt;
    const UniqueFd source = UserFile::openRegular(path);
    return source.valid() ? codecs->probeVideo(source.get(), path) : std::nullopt;
}

bool VideoExport::canExport(const QString& path)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    if (!codecs)
        return false;
    const UniqueFd source = UserFile::openRegular(path);
    return source.valid() && codecs->canExportVideo(source.get(), path);
}

std::optional<QString> VideoExport::exportHevc(const QString& source, int fd, const Progress& progress,
                                              std::stop_token stop)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    if (!codecs)
        return u"the video libraries could not be loaded"_s;
    const UniqueFd input = UserFile::openRegular(source);
    if (!input.valid())
        return u"the video can't be opened"_s;
    // The input descriptor closes when `input` leaves scope after the export; the output
    // descriptor stays with the caller.
    return codecs->exportHevc(input.get(), source, fd, progress, std::move(stop));
}
