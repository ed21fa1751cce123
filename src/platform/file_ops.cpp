/*
 * Thin wrappers over POSIX and std::filesystem calls. Rename, device lookup, tree removal and
 * directory creation go through a hooks slot: each call uses the hook in place when one is set and
 * the real function otherwise. ScopedHooks lays the given hooks over the ones already in place, so
 * a test replaces only some. Calls that report errors return 0 or an errno value.
 */
#include "platform/file_ops.h"

#include "platform/volume.h"

#include <QtCore/QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

int realRename(const QString& from, const QString& to)
{
    // RENAME_NOREPLACE makes the existence check and the rename one step, so
    // nothing that appears at the target meanwhile is ever replaced.
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return 0;
    // For example EEXIST when the target already exists.
    return errno;
}

std::optional<quint64> realDevice(const QString& path)
{
    return Volume::deviceOf(path, Volume::FinalLink::followed);
}

bool realRemove(const QString& path)
{
    // remove_all deletes a symbolic link itself and never descends through one.
    std::error_code error;
    const std::filesystem::path p(native(path).toStdString());
    // symlink_status doesn't follow the link, so a dangling link still counts as present and is
    // removed. Nothing there gives false.
    if (!std::filesystem::exists(std::filesystem::symlink_status(p, error)))
        return false;
    std::filesystem::remove_all(p, error);
    // Success also needs the path to be gone when checked again with lstat.
    return !error && !FileOps::exists(path);
}

int realMakeDirectory(const QString& path)
{
    // 0, or errno such as EEXIST for an existing entry.
    return ::mkdir(native(path).constData(), 0755) == 0 ? 0 : errno;
}

FileOps::Hooks current()
{
    return FileOps::hooksSlot().get();
}

// The hooks given, the ones in place where they leave a gap.
FileOps::Hooks over(FileOps::Hooks hooks, FileOps::Hooks base)
{
    if (hooks.rename)
        base.rename = std::move(hooks.rename);
    if (hooks.device)
        base.device = std::move(hooks.device);
    if (hooks.remove)
        base.remove = std::move(hooks.remove);
    if (hooks.makeDirectory)
        base.makeDirectory = std::move(hooks.makeDirectory);
    if (hooks.step)
        base.step = std::move(hooks.step);
    return base;
}

} // namespace

FileOps::Hooks FileOps::real()
{
    // The step hook is left empty.
    return {realRename, realDevice, realRemove, realMakeDirectory};
}

int FileOps::renameNoReplace(const QString& from, const QString& to)
{
    if (const auto hook = current().rename)
        return hook(from, to);
    return realRename(from, to);
}

std::optional<quint64> FileOps::deviceOf(const QString& path)
{
    if (const auto hook = current().device)
        return hook(path);
    return realDevice(path);
}

bool FileOps::removeTree(const QString& path)
{
    if (const auto hook = current().remove)
        return hook(path);
    return realRemove(path);
}

int FileOps::makeDirectory(const QString& path)
{
    if (const auto hook = current().makeDirectory)
        return hook(path);
    return realMakeDirectory(path);
}

int FileOps::makePath(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(native(path).toStdString()), error);
    if (error)
        return error.value() != 0 ? error.value() : EIO;
    struct stat st {};
    // stat follows links, so a link to a directory passes; any other file gives ENOTDIR.
    if (::stat(native(path).constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool FileOps::exists(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

std::optional<bool> FileOps::isSymlink(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return S_ISLNK(st.st_mode);
}

bool FileOps::writeFileAtomically(const QString& path, const QByteArray& content)
{
    // Written beside and renamed over the name itself: a link at path is
    // replaced, never followed into the file it points at (QSaveFile would).
    QByteArray aside = native(path) + ".XXXXXX";
    // mkostemp replaces the XXXXXX with a unique suffix and creates the file exclusively.
    const int fd = ::mkostemp(aside.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Set explicitly, since mkostemp creates the file as 0600.
    bool ok = ::fchmod(fd, 0644) == 0;
    for (qsizetype done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        // An interrupted write is retried. A zero-byte write fails, so the loop can't spin.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // close always runs, even after an earlier failure, and its own failure fails the write.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(aside.constData(), native(path).constData()) == 0;
    // The side file is removed on any failure, so none is left behind.
    if (!ok)
        ::unlink(aside.constData());
    return ok;
}

void FileOps::createEmptyFile(const QString& path)
{
    // O_EXCL leaves an existing file untouched; any error is ignored.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

void FileOps::setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    (void)::setxattr(native(path).constData(), name, value.constData(),
                     static_cast<size_t>(value.size()), 0);
}

bool FileOps::Stamp::settled(qint64 now) const
{
    // Generous: some file systems keep times to two seconds.
    constexpr qint64 kSettleNs = 3'000'000'000;
    // With now at 10 s, an mtime of 7 s is settled and 7.5 s is not.
    return mtimeNs <= now - kSettleNs;
}

qint64 FileOps::nowNs()
{
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // Nanoseconds since the epoch on the wall clock, the scale mtimeNs is compared on.
    return ts.tv_sec * 1'000'000'000 + ts.tv_nsec;
}

OverrideSlot<FileOps::Hooks>& FileOps::hooksSlot()
{
    static OverrideSlot<Hooks> hooks;
    return hooks;
}

// The merge happens once, at construction, over whatever hooks are in place then.
FileOps::ScopedHooks::ScopedHooks(Hooks hooks) : m_override(over(std::move(hooks), current())) {}
