#include "platform/small_file.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::optional<QByteArray> SmallFile::read(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    // O_NONBLOCK so that opening a FIFO planted in place of the file returns
    // at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype filled = 0;
    // Read one byte past the stated size to notice a file that grew.
    char extra = 0;
    for (;;) {
        char* into = filled < data.size() ? data.data() + filled : &extra;
        const size_t room = filled < data.size() ? static_cast<size_t>(data.size() - filled) : 1;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (into == &extra) {
            ::close(fd);
            return std::nullopt;
        }
        filled += n;
    }
    ::close(fd);
    data.truncate(filled);
    return data;
}
