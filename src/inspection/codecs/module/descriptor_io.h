#pragma once

#include <exiv2/basicio.hpp>
#include <exiv2/image.hpp>

#include <QtCore/QtGlobal>

#include <memory>

// exiv2's reader over a borrowed descriptor, so that exiv2 never opens the
// file itself (the opener's choices, such as no access-time update, hold) and
// never maps it: a file another program shortens while it is read gives a
// short read or an error, never a signal. Read-only; the descriptor's own
// offset is neither used nor moved, and it is never closed here.
class DescriptorIo final : public Exiv2::BasicIo {
public:
    // The largest file whose whole copy is made for the parsers that want
    // the file in memory (TIFF-based formats); beyond it, mmap() fails.
    static constexpr qint64 kMaxCopyBytes = qint64(512) << 20;

    // The size is taken here, once.
    explicit DescriptorIo(int fd);
    ~DescriptorIo() override;
    DescriptorIo(const DescriptorIo&) = delete;
    DescriptorIo& operator=(const DescriptorIo&) = delete;

    int open() override;
    int close() override;
    long write(const Exiv2::byte* data, long wcount) override;
    long write(Exiv2::BasicIo& src) override;
    int putb(Exiv2::byte data) override;
    Exiv2::DataBuf read(long rcount) override;
    long read(Exiv2::byte* buf, long rcount) override;
    int getb() override;
    void transfer(Exiv2::BasicIo& src) override;
    int seek(long offset, Position pos) override;
    // A copy on the heap, read with pread, until munmap() or close(); throws
    // when the file is too large for it or no longer holds the bytes.
    Exiv2::byte* mmap(bool isWriteable = false) override;
    int munmap() override;
    long tell() const override;
    size_t size() const override;
    bool isopen() const override;
    int error() const override;
    bool eof() const override;
    std::string path() const override;

private:
    int m_fd;
    qint64 m_size;
    qint64 m_position = 0;
    bool m_eof = false;
    int m_error = 0;
    std::unique_ptr<Exiv2::byte[]> m_copy;
};

namespace DescriptorImage {

// The image `io` reads with its metadata read; null for a file exiv2 does
// not know. Throws exiv2's errors for a damaged or vanishing file.
[[nodiscard]] Exiv2::Image::AutoPtr read(Exiv2::BasicIo::AutoPtr io);
// The same through a DescriptorIo over `fd`.
[[nodiscard]] Exiv2::Image::AutoPtr read(int fd);

} // namespace DescriptorImage
