/*
 * Reads from a descriptor in three ways: as a QFile rewound to offset 0, by positioned reads that
 * leave the offset alone, and by the size fstat gives for regular files only.
 */
#include "inspection/codecs/module/open_file.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace OpenFile {

std::unique_ptr<QFile> device(int fd)
{
    // Rewinding first means the reader sees the whole file even if the descriptor was read before.
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return nullptr;
    return file;
}

qint64 readAt(int fd, qint64 offset, void* into, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(into) + done, static_cast<size_t>(size - done),
                                  static_cast<off_t>(offset + done));
        // A read interrupted by a signal is retried; zero means end of file, so a short count is
        // returned.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

qint64 sizeOf(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<qint64>(st.st_size);
}

} // namespace OpenFile
