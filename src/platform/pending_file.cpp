/*
 * Writes a new file that gets its name only once it is complete. The constructor opens an unnamed
 * O_TMPFILE in the destination folder, or, where that fails, an exclusively created hidden
 * part-file. publish() names the file without replacing anything, by a link for an unnamed file or
 * a no-replace rename for a part-file. The destructor's discard() removes an unpublished part-file
 * and closes the descriptor.
 */
#include "platform/pending_file.h"

#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }
} // namespace

PendingFile::PendingFile(const QString& folder)
{
    // The unnamed file has no name in the folder until linkat() gives it one.
    m_fd = ::open(native(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (m_fd >= 0)
        return;
    // No unnamed files here: a hidden part-file, made exclusively.
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        const QString candidate = folder + QStringLiteral("/.tovalin-")
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".part");
        m_fd = ::open(native(candidate).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_fd >= 0)
            m_partPath = candidate;
        else if (errno != EEXIST)
            return;
    }
}

PendingFile::~PendingFile()
{
    discard();
}

QString PendingFile::readablePath() const
{
    if (!m_partPath.isEmpty())
        return m_partPath;
    // An unnamed file can only be reached through its descriptor's proc link.
    return QStringLiteral("/proc/self/fd/") + QString::number(m_fd);
}

qint64 PendingFile::size() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<qint64>(st.st_size);
}

int PendingFile::publish(const QString& destination)
{
    if (m_fd < 0 || m_published)
        return EBADF;
    ::fsync(m_fd);
    int result = 0;
    if (m_partPath.isEmpty()) {
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(m_fd);
        // AT_SYMLINK_FOLLOW makes linkat() link the file that the proc entry points to, not the
        // entry itself.
        if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, native(destination).constData(), AT_SYMLINK_FOLLOW) != 0)
            result = errno;
    } else if (::renameat2(AT_FDCWD, native(m_partPath).constData(), AT_FDCWD, native(destination).constData(),
                           RENAME_NOREPLACE) != 0) {
        result = errno;
    }
    if (result == 0) {
        m_published = true;
        // Clearing the part path means that discard() later only closes the descriptor.
        m_partPath.clear();
    }
    return result;
}

void PendingFile::discard()
{
    if (!m_partPath.isEmpty() && !m_published)
        ::unlink(native(m_partPath).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
