// The handle-relative file operations: every step below a folder held open is
// made relative to its descriptor, so a folder on the way that is swapped for
// a link after a check can never lead the step outside. The path-based reads
// share their loops.
#include "platform/file_ops.h"
#include "platform/file_walker.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>

#include <utility>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_DIRECTORY makes the open fail with ENOTDIR for anything but a folder. There is no O_NOFOLLOW
// here, so Folder::open follows links anywhere on its path, while child() adds O_NOFOLLOW for
// single steps.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// How many random aside names writeFileAtomically tries when each one is already taken (EEXIST)
// before it gives up.
constexpr int kCreateAttempts = 64;

// Converts a name to the bytes the system calls take, using Qt's local file name encoding.
QByteArray native(const QString& name)
{
    return QFile::encodeName(name);
}

// Every handle-relative call passes its full path here; with no step hook in place this does
// nothing.
void step(const QString& path)
{
    if (const auto hook = FileOps::hooksSlot().get().step)
        hook(path);
}

// A component that names a child and nothing else.
bool isOneName(const QString& name)
{
    // Rejects empty names, "." and "..", any '/', and NUL. A name given to the *at calls therefore
    // can never climb to the parent, reach a deeper folder, or be cut short at an embedded NUL.
    // For example, "a/b" and ".." are refused, while "..x" passes.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The whole content of the regular file open as fd, which it closes.
std::optional<QByteArray> readAndClose(int fd, qint64 maxBytes)
{
    // Absent unless the descriptor is a regular file of at most maxBytes. fstat is taken on the
    // open descriptor, so the file checked is the file read.
    std::optional<QByteArray> out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        QByteArray data;
        // The buffer is sized from fstat, so bytes appended after that point are not read.
        data.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        bool ok = true;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0; // the file shrank meanwhile: keep what was read
                break;
            }
            done += n;
        }
        if (ok) {
            // For example, if st_size was 10 but the reads returned 6 bytes and then 0, the result
            // holds those 6 bytes.
            data.truncate(done);
            out = std::move(data);
        }
    }
    ::close(fd);
    return out;
}

// At most `limit` names of the open folder (all when negative), which it closes.
// Listings by handle keep every name, so a folder holding a name that is not
// UTF-8 never passes for empty.
std::optional<QList<FileOps::DirEntry>> namesAndClose(DIR* d, qsizetype limit, bool skipInvalidNames)
{
    QList<FileOps::DirEntry> out;
    bool failed = false;
    // With a limit of 0, nothing is read and the result is an empty list.
    while (limit < 0 || out.size() < limit) {
        // readdir returns null both at the end and on an error; only a nonzero errno tells them
        // apart.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            failed = errno != 0;
            break;
        }
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // A decoded name that is not UTF-8 would name no file, or another.
        if (skipInvalidNames && !FileWalker::isValidName(n))
            continue;
        // Some file systems report DT_UNKNOWN, so the type is then read without following a link.
        // Either way, a link to a folder counts as not a directory.
        bool isDirectory = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            isDirectory = ::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        out.append({QFile::decodeName(n), isDirectory});
    }
    ::closedir(d);
    // A read error discards the partial list rather than returning it as if complete.
    if (failed)
        return std::nullopt;
    return out;
}

// Seconds and nanoseconds are combined into nanoseconds since 1970; for example, tv_sec 2 and
// tv_nsec 5 give 2000000005.
FileOps::Stamp stampOf(const struct stat& st)
{
    constexpr qint64 kNs = 1'000'000'000;
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), static_cast<qint64>(st.st_size),
            st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec, st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
}

// Depth-first removal relative to the parent's descriptor. The item is examined without following
// a link, and anything that is not a folder (including a link) is unlinked itself. A folder is
// opened with O_NOFOLLOW, emptied recursively, then removed. Recursion depth equals the depth of
// the tree.
int removeTreeAt(int dirFd, const QByteArray& name, bool writable)
{
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name.constData(), 0) == 0 ? 0 : errno;
    const int fd = ::openat(dirFd, name.constData(), kDirectoryFlags | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    // Only a folder owned by the effective user and lacking the owner write bit is changed,
    // keeping its other mode bits. A failure is ignored here because the unlinks below report it.
    if (writable && (st.st_mode & S_IWUSR) == 0 && st.st_uid == ::geteuid())
        (void)::fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
    // On success fdopendir takes over fd and closedir closes it; on failure fd must be closed
    // here.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int error = 0;
    while (error == 0) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            error = errno;
            break;
        }
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // The first nonzero error ends the loop, leaving the rest of the tree in place.
        error = removeTreeAt(::dirfd(d), QByteArray(n), writable);
    }
    ::closedir(d);
    if (error != 0)
        return error;
    // Returns ENOTEMPTY if something was created inside while it was being emptied.
    return ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

} // namespace

FileOps::Folder::Folder(int fd, int error, QString path) : m_fd(fd), m_error(error), m_path(std::move(path)) {}

FileOps::Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The moved-from object is left closed with EBADF, so its destructor never closes the descriptor a
// second time.
FileOps::Folder::Folder(Folder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::exchange(other.m_error, EBADF)), m_path(std::move(other.m_path))
{
}

// The current descriptor is closed before taking the other one. The self-check stops a self-move
// from closing the descriptor it is about to keep.
FileOps::Folder& FileOps::Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::exchange(other.m_error, EBADF);
        m_path = std::move(other.m_path);
    }
    return *this;
}

FileOps::Folder FileOps::Folder::open(const QString& path)
{
    step(path);
    const int fd = ::open(native(path).constData(), kDirectoryFlags);
    return fd >= 0 ? Folder(fd, 0, path) : Folder(-1, errno, path);
}

// Avoids a double slash at the root: "/" with "x" gives "/x", and "/home" with "x" gives
// "/home/x".
QString FileOps::Folder::pathOf(const QString& name) const
{
    if (m_path.endsWith(QLatin1Char('/')))
        return m_path + name;
    return m_path + QLatin1Char('/') + name;
}

FileOps::Folder FileOps::Folder::child(const QString& name) const
{
    const QString path = pathOf(name);
    // A closed parent passes its own error on, while the path still names the child for messages.
    if (m_fd < 0)
        return Folder(-1, m_error, path);
    if (!isOneName(name))
        return Folder(-1, EINVAL, path);
    step(path);
    const QByteArray n = native(name);
    const int fd = ::openat(m_fd, n.constData(), kDirectoryFlags | O_NOFOLLOW);
    if (fd >= 0)
        return Folder(fd, 0, path);
    int error = errno;
    // O_DIRECTORY answers ENOTDIR for a link too; say which it was.
    struct stat st {};
    // Only a link at the name turns ENOTDIR into ELOOP; a file there stays ENOTDIR.
    if (error == ENOTDIR && ::fstatat(m_fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        error = ELOOP;
    return Folder(-1, error, path);
}

FileOps::Folder FileOps::Folder::makeChild(const QString& name) const
{
    Folder found = child(name);
    // Creation is attempted only for ENOENT; a link or a file at the name keeps its ELOOP or
    // ENOTDIR.
    if (found || found.error() != ENOENT)
        return found;
    const int error = makeDirectory(*this, name);
    // EEXIST means another creator made it first. The child() call that follows still refuses a
    // link put there meanwhile.
    if (error != 0 && error != EEXIST)
        return Folder(-1, error, pathOf(name));
    return child(name);
}

FileOps::Folder FileOps::Folder::descend(const QString& relative, bool make) const
{
    if (m_fd < 0)
        return Folder(-1, m_error, m_path);
    // A duplicate descriptor gives the result its own handle, so this Folder stays open and
    // usable. For "", the duplicate itself is returned.
    Folder cur(::fcntl(m_fd, F_DUPFD_CLOEXEC, 0), 0, m_path);
    if (!cur)
        return Folder(-1, errno, m_path);
    // Empty parts are skipped, so "a//b/" walks like "a/b". A ".." part fails with EINVAL through
    // isOneName. For "a/b" with b missing and make false, the result carries ENOENT and the path
    // ".../a/b".
    for (const QString& name : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        cur = make ? cur.makeChild(name) : cur.child(name);
        if (!cur)
            break;
    }
    return cur;
}

int FileOps::renameNoReplace(const Folder& from, const QString& fromName, const Folder& to, const QString& toName)
{
    if (!from)
        return from.error();
    if (!to)
        return to.error();
    if (!isOneName(fromName) || !isOneName(toName))
        return EINVAL;
    // A rename hook replaces the whole call, with full paths, and no step is reported.
    if (const auto hook = hooksSlot().get().rename)
        return hook(from.pathOf(fromName), to.pathOf(toName));
    step(from.pathOf(fromName));
    return ::renameat2(from.fd(), native(fromName).constData(), to.fd(), native(toName).constData(), RENAME_NOREPLACE)
            == 0
        ? 0
        : errno;
}

int FileOps::removeTree(const Folder& in, const QString& name, bool makeWritable)
{
    if (!in)
        return in.error();
    if (!isOneName(name))
        return EINVAL;
    if (const auto hook = hooksSlot().get().remove) {
        // errno is cleared first, so a hook that fails without setting it is reported as EIO.
        // makeWritable is not passed to a hook.
        errno = 0;
        if (hook(in.pathOf(name)))
            return 0;
        return errno != 0 ? errno : EIO;
    }
    step(in.pathOf(name));
    return removeTreeAt(in.fd(), native(name), makeWritable);
}

int FileOps::removeFile(const Folder& in, const QString& name)
{
    if (!in)
        return in.error();
    if (!isOneName(name))
        return EINVAL;
    step(in.pathOf(name));
    return ::unlinkat(in.fd(), native(name).constData(), 0) == 0 ? 0 : errno;
}

int FileOps::removeEmptyFolder(const Folder& in, const QString& name)
{
    if (!in)
        return in.error();
    if (!isOneName(name))
        return EINVAL;
    step(in.pathOf(name));
    return ::unlinkat(in.fd(), native(name).constData(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int FileOps::makeDirectory(const Folder& in, const QString& name)
{
    if (!in)
        return in.error();
    if (!isOneName(name))
        return EINVAL;
    // A hook replaces the whole call. Otherwise the folder is created with mode 0755 before the
    // umask.
    if (const auto hook = hooksSlot().get().makeDirectory)
        return hook(in.pathOf(name));
    step(in.pathOf(name));
    return ::mkdirat(in.fd(), native(name).constData(), 0755) == 0 ? 0 : errno;
}

int FileOps::presence(const Folder& in, const QString& name)
{
    if (!in)
        return in.error();
    if (!isOneName(name))
        return EINVAL;
    struct stat st {};
    // Only metadata is read, so no step is reported.
    return ::fstatat(in.fd(), native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int FileOps::openFile(const Folder& in, const QString& name)
{
    if (!in)
        return -in.error();
    if (!isOneName(name))
        return -EINVAL;
    step(in.pathOf(name));
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. O_NOFOLLOW makes a final link
    // fail with ELOOP.
    const int fd = ::openat(in.fd(), native(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat itself failed, st is still zeroed, so the error reported is EINVAL.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -error;
    }
    return fd;
}

int FileOps::createFile(const Folder& in, const QString& name, unsigned mode)
{
    if (!in)
        return -in.error();
    if (!isOneName(name))
        return -EINVAL;
    step(in.pathOf(name));
    // O_CREAT with O_EXCL fails with EEXIST for anything at the name, including a dangling link,
    // and never follows it. The mode is reduced by the umask.
    const int fd = ::openat(in.fd(), native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(mode));
    return fd >= 0 ? fd : -errno;
}

int FileOps::writeNewFile(const Folder& in, const QString& name, const QByteArray& content)
{
    const int fd = createFile(in, name, 0644);
    // createFile answers -errno, so negating it gives the errno this function returns.
    if (fd < 0)
        return -fd;
    int error = 0;
    for (qsizetype done = 0; error == 0 && done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    // fsync runs before success is reported, so the content is on disk. An error from close is
    // reported too.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        (void)::unlinkat(in.fd(), native(name).constData(), 0);
    return error;
}

int FileOps::makeLink(const Folder& in, const QString& name, const QString& target)
{
    if (!in)
        return in.error();
    // The target is not checked beyond this; it may be relative or dangling.
    if (!isOneName(name) || target.isEmpty() || target.contains(QChar(0)))
        return EINVAL;
    step(in.pathOf(name));
    return ::symlinkat(native(target).constData(), in.fd(), native(name).constData()) == 0 ? 0 : errno;
}

std::optional<QString> FileOps::linkTarget(const Folder& in, const QString& name)
{
    if (!in || !isOneName(name))
        return std::nullopt;
    // readlinkat does not add a terminating NUL. A result that fills the whole buffer may have
    // been cut short, so it is rejected.
    QByteArray buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(in.fd(), native(name).constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (n < 0 || n >= buffer.size())
        return std::nullopt;
    buffer.truncate(n);
    return QFile::decodeName(buffer);
}

std::optional<QByteArray> FileOps::readFile(const QString& path, qint64 maxBytes)
{
    // O_NOFOLLOW covers only the final component; links earlier in the path are followed. No step
    // is reported.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    return readAndClose(fd, maxBytes);
}

std::optional<QByteArray> FileOps::readFile(const Folder& in, const QString& name, qint64 maxBytes)
{
    const int fd = openFile(in, name);
    if (fd < 0)
        return std::nullopt;
    return readAndClose(fd, maxBytes);
}

bool FileOps::writeFileAtomically(const Folder& in, const QString& name, const QByteArray& content)
{
    if (!in || !isOneName(name))
        return false;
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString aside;
    int fd = -1;
    // Only EEXIST leads to another attempt; any other error gives up at once. For "state.json",
    // the aside name might be "state.json.k3Q9xZ", with six characters drawn from 62.
    for (int attempt = 0; fd < 0 && attempt < kCreateAttempts; ++attempt) {
        aside = name + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            aside += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        fd = createFile(in, aside, 0644);
        if (fd < 0 && fd != -EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin forever.
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failure, because it is evaluated before ok.
    ok = ::close(fd) == 0 && ok;
    step(in.pathOf(name));
    // renameat replaces whatever is at name, so readers see either the old content or the new,
    // never a partial file.
    ok = ok && ::renameat(in.fd(), native(aside).constData(), in.fd(), native(name).constData()) == 0;
    if (!ok)
        ::unlinkat(in.fd(), native(aside).constData(), 0);
    return ok;
}

std::optional<QList<FileOps::DirEntry>> FileOps::list(const QString& dir)
{
    // opendir follows links on the path, and names that are not valid UTF-8 are skipped here.
    DIR* d = ::opendir(native(dir).constData());
    if (!d)
        return std::nullopt;
    return namesAndClose(d, -1, true);
}

std::optional<QList<FileOps::DirEntry>> FileOps::list(const Folder& folder, qsizetype limit)
{
    if (!folder)
        return std::nullopt;
    // Reopening "." gives the DIR stream its own descriptor. closedir then leaves the Folder's
    // descriptor open, and each listing starts at the first entry.
    const int fd = ::openat(folder.fd(), ".", kDirectoryFlags);
    if (fd < 0)
        return std::nullopt;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return std::nullopt;
    }
    return namesAndClose(d, limit, false);
}

std::optional<FileOps::Stamp> FileOps::stamp(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::optional<FileOps::Stamp> FileOps::stamp(const Folder& in, const QString& name)
{
    struct stat st {};
    if (!in || !isOneName(name) || ::fstatat(in.fd(), native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::optional<FileOps::Stamp> FileOps::stamp(const Folder& folder)
{
    // fstat on the held descriptor stamps the folder that was opened, even if its path now leads
    // elsewhere.
    struct stat st {};
    if (!folder || ::fstat(folder.fd(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

FileOps::Lock::Lock(const Folder& in, const QString& name)
{
    if (!in || !isOneName(name)) {
        // An invalid name gives EINVAL; a closed folder passes on its own error.
        m_error = in ? EINVAL : in.error();
        return;
    }
    // The lock file is created or reused, never truncated. O_NOFOLLOW refuses a link at the name.
    m_fd = ::openat(in.fd(), native(name).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    // flock blocks until the lock is granted; an interrupted wait is retried. On any other error
    // the descriptor is closed, so the destructor skips it.
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

FileOps::Lock::~Lock()
{
    // Closing the only descriptor of this open file releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}
