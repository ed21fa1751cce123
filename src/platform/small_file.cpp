#include "platform/small_file.h"

#include <algorithm>

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::optional<QByteArray> SmallFile::read(const QByteArray& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return std::nullopt;
    return readAt(AT_FDCWD, path.constData(), maxBytes);
}

std::optional<QByteArray> SmallFile::readAt(int folder, const char* relative, qint64 maxBytes)
{
    if (*relative == '\0' || maxBytes < 0)
        return std::nullopt;
    // O_NONBLOCK so that opening a FIFO planted in place of the file returns
    // at once instead of waiting for a writer.
    const int fd = ::openat(folder, relative, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // The stated size is only a hint: files of /proc and /sys state 0. Read
    // straight into the result, one byte more than stated so that the end
    // usually shows in the same call.
    QByteArray data(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() + std::max<qsizetype>(4096, data.size()));
        const ssize_t n = ::read(fd, data.data() + used, static_cast<size_t>(data.size() - used));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || used + n > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        used += n;
    }
    data.truncate(used);
    ::close(fd);
    return data;
}

std::optional<QByteArray> SmallFile::read(const QString& path, qint64 maxBytes)
{
    return read(QFile::encodeName(path), maxBytes);
}

std::optional<QByteArray> SmallFile::field(const QByteArray& text, const QByteArray& key)
{
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView line(text.constData() + from, end - from);
        if (line.startsWith(key) && line.size() > key.size()) {
            const char separator = line[key.size()];
            if (separator == ':' || separator == ' ' || separator == '\t' || separator == '=') {
                const QByteArray rest = line.sliced(key.size() + 1).toByteArray().trimmed();
                const qsizetype space = rest.indexOf(' ');
                return space < 0 ? rest : rest.left(space);
            }
        }
        from = end + 1;
    }
    return std::nullopt;
}
