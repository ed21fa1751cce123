#include "inspection/media/photo_header.h"

#include "inspection/codecs/codec_library.h"

std::optional<PhotoHeader> PhotoHeader::read(const QString& path)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    return codecs ? codecs->readPhotoHeader(path) : std::nullopt;
}
