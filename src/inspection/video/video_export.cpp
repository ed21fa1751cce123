#include "inspection/video/video_export.h"

#include "inspection/codecs/codec_library.h"

using namespace Qt::StringLiterals;

std::optional<VideoExport::Probe> VideoExport::probe(const QString& path)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    return codecs ? codecs->probeVideo(path) : std::nullopt;
}

bool VideoExport::canExport(const QString& path)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    return codecs && codecs->canExportVideo(path);
}

std::optional<QString> VideoExport::exportHevc(const QString& source, int fd, const Progress& progress,
                                              std::stop_token stop)
{
    if (const CodecEntryPoints* codecs = CodecLibrary::entryPoints())
        return codecs->exportHevc(source, fd, progress, std::move(stop));
    return u"the video libraries could not be loaded"_s;
}
