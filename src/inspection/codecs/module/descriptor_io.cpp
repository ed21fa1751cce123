/*
 * Serves exiv2's reads from a borrowed descriptor with positional reads, keeping its own position,
 * end flag and error code so the descriptor's offset is never moved. The size taken at
 * construction bounds every read and seek; writing is refused, and mmap() hands out a heap copy.
 * DescriptorImage wraps such a reader to open an image and read its metadata.
 */
#include "inspection/codecs/module/descriptor_io.h"

#include "inspection/codecs/module/open_file.h"

#include <exiv2/error.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>

DescriptorIo::DescriptorIo(int fd)
    : m_fd(fd)
    , m_size(OpenFile::sizeOf(fd))
{
}

DescriptorIo::~DescriptorIo() = default;

int DescriptorIo::open()
{
    m_position = 0;
    m_eof = false;
    m_error = 0;
    // Each open() rewinds and clears the flags; a negative size reports failure.
    return m_size < 0 ? 1 : 0;
}

int DescriptorIo::close()
{
    munmap();
    return 0;
}

// Writing is refused: no bytes written here, EOF from putb, an exception from transfer.
long DescriptorIo::write(const Exiv2::byte*, long)
{
    return 0;
}

long DescriptorIo::write(Exiv2::BasicIo&)
{
    return 0;
}

int DescriptorIo::putb(Exiv2::byte)
{
    return EOF;
}

Exiv2::DataBuf DescriptorIo::read(long rcount)
{
    // No more than the file holds, whatever a damaged length field asks.
    Exiv2::DataBuf buf(std::clamp<long>(long(m_size - m_position), 0, std::max(rcount, 0L)));
    // Example: size 100, position 90, rcount 50 makes a 10-byte buffer; the inner read fills it
    // and sets eof.
    buf.size_ = read(buf.pData_, rcount);
    return buf;
}

long DescriptorIo::read(Exiv2::byte* buf, long rcount)
{
    if (rcount <= 0)
        return 0;
    const qint64 wanted = std::clamp<qint64>(m_size - m_position, 0, rcount);
    const qint64 done = wanted > 0 ? OpenFile::readAt(m_fd, m_position, buf, wanted) : 0;
    if (done < 0) {
        // Some error code is kept even when errno was left zero.
        m_error = errno ? errno : EIO;
        return 0;
    }
    // Fewer bytes than the size taken at the start: the file was shortened.
    if (done < wanted)
        m_error = EIO;
    m_position += done;
    // Any read shorter than asked, including one clamped at the end, sets eof.
    if (done < rcount)
        m_eof = true;
    return long(done);
}

int DescriptorIo::getb()
{
    Exiv2::byte b = 0;
    return read(&b, 1) == 1 ? b : EOF;
}

void DescriptorIo::transfer(Exiv2::BasicIo&)
{
    throw Exiv2::Error(Exiv2::kerErrorMessage, "the photo is read-only");
}

int DescriptorIo::seek(long offset, Position pos)
{
    // Example: with size 100, seek(-10, end) lands on 90; seeking to exactly 100 succeeds, while
    // going beyond it sets eof and leaves the position unchanged.
    qint64 target = offset;
    if (pos == cur)
        target += m_position;
    else if (pos == end)
        target += m_size;
    if (target < 0)
        return 1;
    if (target > m_size) {
        m_eof = true;
        return 1;
    }
    m_position = target;
    m_eof = false;
    return 0;
}

Exiv2::byte* DescriptorIo::mmap(bool isWriteable)
{
    if (isWriteable)
        throw Exiv2::Error(Exiv2::kerErrorMessage, "the photo is read-only");
    if (m_copy)
        return m_copy.get();
    if (m_size < 0 || m_size > kMaxCopyBytes)
        throw Exiv2::Error(Exiv2::kerErrorMessage, "the photo is too large to read whole");
    // At least one byte is allocated so an empty file still gets a usable pointer.
    auto copy = std::make_unique<Exiv2::byte[]>(size_t(std::max<qint64>(m_size, 1)));
    if (OpenFile::readAt(m_fd, 0, copy.get(), m_size) != m_size) {
        m_error = EIO;
        throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    }
    m_copy = std::move(copy);
    return m_copy.get();
}

int DescriptorIo::munmap()
{
    m_copy.reset();
    return 0;
}

long DescriptorIo::tell() const
{
    return long(m_position);
}

size_t DescriptorIo::size() const
{
    return m_size < 0 ? size_t(-1) : size_t(m_size);
}

bool DescriptorIo::isopen() const
{
    return m_size >= 0;
}

int DescriptorIo::error() const
{
    return m_error;
}

bool DescriptorIo::eof() const
{
    return m_eof;
}

std::string DescriptorIo::path() const
{
    return "descriptor " + std::to_string(m_fd);
}

namespace DescriptorImage {

Exiv2::Image::AutoPtr read(Exiv2::BasicIo::AutoPtr io)
{
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
    if (image.get())
        image->readMetadata();
    return image;
}

Exiv2::Image::AutoPtr read(int fd)
{
    // The AutoPtr owns the new reader, which in turn does not own the descriptor.
    return read(Exiv2::BasicIo::AutoPtr(new DescriptorIo(fd)));
}

} // namespace DescriptorImage
