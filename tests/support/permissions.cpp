/*
 * Tests whether permission bits restrict the calling thread, and runs work with CAP_DAC_OVERRIDE,
 * CAP_DAC_READ_SEARCH and CAP_FOWNER removed, either on a fresh thread or in a forked child. Both
 * paths go through dropOverridesHere, which clears the capabilities with raw capget and capset and
 * then checks permissionBitsBind, so a drop that leaves the bits ignored counts as a failure.
 */
#include "support/permissions.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
// The child's exit status when it could not drop the capabilities.
constexpr int kNotDropped = 125;

// Drops the overrides from the calling thread's effective, permitted and
// inheritable sets (the raw system call changes this thread only).
bool dropOverridesHere()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : kOverrides) {
        // Version 3 splits the sets over two 32-bit words: cap / 32 picks the word and cap % 32
        // the bit, e.g. a capability numbered 33 clears bit 1 of data[1].
        const unsigned bit = 1U << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0 && permissionBitsBind();
}

} // namespace

bool permissionBitsBind()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray sealed = root + "/sealed";
    // Creating the file works though its mode is 0, because the mode applies only to later opens.
    const int fd = ::open(sealed.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    const int readable = ::open(sealed.constData(), O_RDONLY | O_CLOEXEC);
    // errno is read straight after the failing open, before any other call can change it.
    bool bind = readable < 0 && errno == EACCES;
    if (readable >= 0)
        ::close(readable);
    ::chmod(root.constData(), 0500);
    const int created = ::open((root + "/new").constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    bind = bind && created < 0 && errno == EACCES;
    if (created >= 0)
        ::close(created);
    ::chmod(root.constData(), 0700);
    return bind;
}

bool onThreadWithoutPermissionOverrides(const std::function<void()>& work)
{
    bool dropped = false;
    std::thread thread([&] {
        dropped = dropOverridesHere();
        if (dropped)
            work();
    });
    // The thread captures dropped by reference, so it is read only after join.
    thread.join();
    return dropped;
}

std::optional<int> inChildWithoutPermissionOverrides(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    // The child leaves only through _exit, never returning into the parent's code or running its
    // exit handlers.
    if (child == 0) {
        // Out of the bounding set too, where allowed, so a program the child
        // runs can't get them back.
        for (const int cap : kOverrides)
            ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
        ::_exit(dropOverridesHere() ? work() : kNotDropped);
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other error answers nothing.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // Example: a child ended by signal 9 answers 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    if (WEXITSTATUS(status) == kNotDropped)
        return std::nullopt;
    // Only the low eight bits of what work returned survive, so 256 comes back as 0.
    return WEXITSTATUS(status);
}
