/*
 * Opens files read-only, trying O_NOATIME first and opening again without it when the kernel
 * refuses that flag. open and openRegular both go through openAt.
 */
#include "platform/user_file.h"

#include <QtCore/QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

} // namespace

UniqueFd UserFile::openAt(int folder, const char* name, int flags)
{
    if (!name || !*name) {
        errno = ENOENT;
        return UniqueFd();
    }
    int fd = -1;
    // Retried for as long as a signal interrupts the call.
    do
        fd = ::openat(folder, name, kReadFlags | O_NOATIME | flags);
    while (fd < 0 && errno == EINTR);
    // Refused to anyone but the file's owner (and root): read it plainly.
    if (fd < 0 && errno == EPERM) {
        do
            fd = ::openat(folder, name, kReadFlags | flags);
        while (fd < 0 && errno == EINTR);
    }
    return UniqueFd(fd);
}

UniqueFd UserFile::open(const QString& path, int flags)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return UniqueFd();
    }
    return openAt(AT_FDCWD, QFile::encodeName(path).constData(), flags);
}

UniqueFd UserFile::openRegular(const QString& path, int flags)
{
    UniqueFd fd = open(path, flags);
    if (!fd.valid())
        return fd;
    struct stat st {};
    // The type is checked on the opened descriptor, not the path, so it describes the very file
    // returned. A FIFO, opened without blocking, is rejected here.
    if (::fstat(fd.get(), &st) != 0)
        return UniqueFd();
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return UniqueFd();
    }
    return fd;
}
