#pragma once

#include <QtCore/QFile>
#include <QtCore/QtGlobal>

#include <memory>

// Reading the descriptors the module is given: the libraries never open the
// files themselves, so the opener's choices (no access-time update) hold.
namespace OpenFile {

// A device that reads `fd` from its start, for Qt's image readers, which
// then tell the format by the content; null when it can't be read. The
// descriptor stays open.
[[nodiscard]] std::unique_ptr<QFile> device(int fd);

// Up to `size` bytes from `offset`, without moving the descriptor's offset;
// the count read, or -1 on an error.
[[nodiscard]] qint64 readAt(int fd, qint64 offset, void* into, qint64 size);

// The size of the file behind `fd`; -1 when it can't be told.
[[nodiscard]] qint64 sizeOf(int fd);

// The whole file mapped read-only, for a library that reads from memory
// (exiv2): only the pages it touches are read from the disk.
class Mapped {
public:
    explicit Mapped(int fd);
    ~Mapped();
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;

    // Null for an empty file or one that can't be mapped.
    [[nodiscard]] const unsigned char* data() const { return static_cast<const unsigned char*>(m_data); }
    [[nodiscard]] qint64 size() const { return m_size; }

private:
    void* m_data = nullptr;
    qint64 m_size = 0;
};

} // namespace OpenFile
