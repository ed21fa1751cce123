#include "platform/small_file.h"

#include <QtCore/QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::optional<QByteArray> SmallFile::read(const QByteArray& path, qsizetype maxBytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[4096];
    while (data.size() < maxBytes) {
        const auto want = static_cast<size_t>(qMin<qsizetype>(sizeof buffer, maxBytes - data.size()));
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    ::close(fd);
    return data;
}

std::optional<QByteArray> SmallFile::read(const QString& path, qsizetype maxBytes)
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
