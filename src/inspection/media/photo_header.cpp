/*
 * Reads a photo's header through the codec module from a descriptor UserFile::openRegular gives;
 * no module or no opened file gives no header.
 */
#include "inspection/media/photo_header.h"

#include "inspection/codecs/codec_library.h"
#include "platform/user_file.h"

std::optional<PhotoHeader> PhotoHeader::read(const QString& path)
{
    const CodecEntryPoints* codecs = CodecLibrary::entryPoints();
    if (!codecs)
        return std::nullopt;
    const UniqueFd file = UserFile::openRegular(path);
    return file.valid() ? codecs->readPhotoHeader(file.get()) : std::nullopt;
}
