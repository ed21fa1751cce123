#include "inspection/media/embedded_preview.h"

#include "inspection/codecs/codec_library.h"
#include "platform/user_file.h"

// Hands a descriptor from UserFile::openRegular to the codec module; no module or no opened file
// gives a null image.
QImage EmbeddedPreview::load(const QString& path, int need, int maxSide)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    if (!codecs)
        return {};
    const UniqueFd file = UserFile::openRegular(path);
    return file.valid() ? codecs->loadEmbeddedPreview(file.get(), need, maxSide) : QImage();
}
