#include "inspection/media/photo_thumbnail.h"

#include "inspection/codecs/codec_library.h"

QImage PhotoThumbnail::load(const QString& path, int maxSide)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    return codecs ? codecs->loadThumbnail(path, maxSide) : QImage();
}
