/*
 * Lets libheif parse a file through a descriptor. The four callbacks in kReader read, seek and
 * size a Stream using positioned reads, so the descriptor's own offset never moves. openPrimary
 * builds the Stream, then a context that reads through it, then the primary image handle.
 * looksLikeHeif checks the first 12 bytes itself before asking libheif. Both initialise libheif
 * before using it.
 */
#include "inspection/codecs/module/heif_support.h"

#include "inspection/codecs/module/open_file.h"

#include <QtCore/QByteArrayView>

#include <array>
#include <mutex>

namespace HeifSupport {

namespace {

int64_t positionOf(void* stream)
{
    return static_cast<Stream*>(stream)->position;
}

int readFrom(void* data, size_t size, void* opaque)
{
    auto* stream = static_cast<Stream*>(opaque);
    const auto wanted = static_cast<qint64>(size);
    // A short read counts as failure, since libheif asked for exactly size bytes: end of file or
    // an error (-1) returns non-zero.
    if (OpenFile::readAt(stream->fd, stream->position, data, wanted) != wanted)
        return 1;
    stream->position += wanted;
    return 0;
}

int seekTo(int64_t position, void* opaque)
{
    auto* stream = static_cast<Stream*>(opaque);
    // Seeking to exactly size, the end of the file, is allowed; anything past it is refused.
    if (position < 0 || position > stream->size)
        return 1;
    stream->position = position;
    return 0;
}

heif_reader_grow_status waitFor(int64_t target, void* opaque)
{
    // The whole file is already present, so any target is reached unless it lies past the end.
    return target > static_cast<Stream*>(opaque)->size ? heif_reader_grow_status_size_beyond_eof
                                                       : heif_reader_grow_status_size_reached;
}

// Reader API version 1, whose four callbacks are the functions above.
constexpr heif_reader kReader{1, &positionOf, &readFrom, &seekTo, &waitFor};

} // namespace

void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

bool looksLikeHeif(int fd)
{
    // The "ftyp" box with its major brand sits in the first 12 bytes.
    std::array<char, 12> head{};
    if (OpenFile::readAt(fd, 0, head.data(), head.size()) != qint64(head.size()))
        return false;
    // Bytes 4 to 7 must spell ftyp; otherwise the file is rejected before libheif is even
    // initialised.
    if (QByteArrayView(head.data() + 4, 4) != "ftyp")
        return false;
    ensureInitialised();
    const heif_filetype_result kind
        = heif_check_filetype(reinterpret_cast<const uint8_t*>(head.data()), static_cast<int>(head.size()));
    return kind == heif_filetype_yes_supported;
}

std::optional<Primary> openPrimary(int fd)
{
    ensureInitialised();
    const qint64 size = OpenFile::sizeOf(fd);
    if (size <= 0)
        return std::nullopt;
    Primary primary;
    // The stream lives on the heap so that its address, given to libheif as opaque, stays fixed
    // when Primary is moved into the optional.
    primary.stream = std::make_unique<Stream>(Stream{fd, 0, size});
    primary.context.reset(heif_context_alloc());
    if (!primary.context)
        return std::nullopt;
    if (heif_context_read_from_reader(primary.context.get(), &kReader, primary.stream.get(), nullptr).code
        != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(primary.context.get(), &handle).code != heif_error_Ok)
        return std::nullopt;
    primary.handle.reset(handle);
    return primary;
}

} // namespace HeifSupport
