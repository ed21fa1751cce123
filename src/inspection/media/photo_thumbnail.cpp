/*
 * Small decodes go through the codec module on a descriptor from UserFile::openRegular; no module
 * or no opened file gives a null image.
 */
#include "inspection/media/photo_thumbnail.h"

#include "inspection/codecs/codec_library.h"
#include "platform/user_file.h"

QImage PhotoThumbnail::load(const QString& path, int maxSide)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    if (!codecs)
        return {};
    const UniqueFd file = UserFile::openRegular(path);
    return file.valid() ? codecs->loadThumbnail(file.get(), maxSide) : QImage();
}
