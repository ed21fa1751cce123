#include "inspection/media/embedded_preview.h"

#include "inspection/codecs/codec_library.h"

QImage EmbeddedPreview::load(const QString& path, int need, int maxSide)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    return codecs ? codecs->loadEmbeddedPreview(path, need, maxSide) : QImage();
}
