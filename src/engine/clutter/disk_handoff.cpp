#include "engine/clutter/disk_handoff.h"

#include "engine/clutter/clutter_scanner.h"
#include "engine/prefs/text.h"
#include "platform/file_ops.h"
#include "platform/user_file.h"
#include "platform/volume.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCopyBuffer = 1'048'576;

DiskHandoff::Volumes realVolumes()
{
    DiskHandoff::Volumes v;
    v.id = [](const QString& path) -> std::optional<QString> {
        // The folder the path leads to, so a link to a mounted disk counts as that disk.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        const auto device = Volume::deviceOf(resolved.isEmpty() ? path : resolved);
        if (!device)
            return std::nullopt;
        return QString::number(*device);
    };
    v.available = [](const QString& path) -> std::optional<qint64> {
        const Volume::Space space = Volume::space(path);
        if (space.total <= 0)
            return std::nullopt;
        return space.free;
    };
    v.writable = [](const QString& path) {
        // AT_EACCESS also answers no on a read-only mount, even for root.
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
    };
    v.name = [](const QString& path) { return Volume::displayName(path); };
    return v;
}

DiskHandoff::Volumes& current()
{
    static DiskHandoff::Volumes volumes = realVolumes();
    return volumes;
}

// Why a source can't be copied: not a regular file, or empty.
int unsuitable(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    return st.st_size < 1 ? ENODATA : 0;
}

// The n-th name tried for `name`: itself, then "report 2.pdf", "report 3.pdf"...
QString candidateName(const QString& name, int n)
{
    if (n < 2)
        return name;
    // The extension is what follows the last dot, unless that dot starts the name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return name + QLatin1Char(' ') + QString::number(n);
    return name.left(dot) + QLatin1Char(' ') + QString::number(n) + name.mid(dot);
}

QString candidate(const QString& name, const QString& folder, int n)
{
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return dir + candidateName(name, n);
}

bool taken(const QString& path)
{
    // lstat, so a dangling link counts as taken.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

int writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Copies the bytes, mode and times of `source` into the new file `target`,
// makes them durable and drops them from the page cache, so the check that
// follows reads what is really on the disk. 0 or why not; ECANCELED when
// asked to stop between blocks.
int fill(int source, int target, const struct stat& st, const std::stop_token& stop)
{
    const auto buffer = std::make_unique<char[]>(kCopyBuffer);
    for (;;) {
        if (stop.stop_requested())
            return ECANCELED;
        const ssize_t n = ::read(source, buffer.get(), kCopyBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int error = writeAll(target, buffer.get(), static_cast<std::size_t>(n)))
            return error;
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::fchmod(target, st.st_mode & 0777);
    ::futimens(target, times);
    if (::fsync(target) != 0)
        return errno;
    ::posix_fadvise(target, 0, 0, POSIX_FADV_DONTNEED);
    return 0;
}

// The copy this call made: its name in the destination folder and identity.
struct Created {
    QString name;
    dev_t device = 0;
    ino_t inode = 0;
};

bool isCreated(int fd, const Created& created)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == created.device && st.st_ino == created.inode;
}

// Removes a copy only while its name in the folder still names the file this
// call created.
void removeCreated(const FileOps::Folder& folder, const Created& created)
{
    struct stat st {};
    if (::fstatat(folder.fd(), QFile::encodeName(created.name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && st.st_dev == created.device && st.st_ino == created.inode)
        (void)FileOps::removeFile(folder, created.name);
}

// Whether the copy, opened again through the folder it was made in, holds
// the original's bytes.
int verify(const QString& original, const FileOps::Folder& folder, const Created& created)
{
    const int fd = FileOps::openFile(folder, created.name);
    if (fd < 0)
        return -fd;
    // The descriptor's own name leads to the opened file, whatever happens
    // to the folder's path meanwhile.
    const bool same = isCreated(fd, created)
        && DiskHandoff::identical(original, QStringLiteral("/proc/self/fd/%1").arg(fd));
    ::close(fd);
    return same ? 0 : EIO;
}

// Copies one regular file into `folder`; 0 when the copy landed and proved
// identical, otherwise why not. A copy that fails is removed again.
int copyOne(const QString& original, const FileOps::Folder& folder, const std::stop_token& stop)
{
    if (!folder)
        return folder.error();
    // Opening a named pipe never waits for a writer (the user-file open is
    // non-blocking); anything but a regular file is refused before a byte is
    // read. The original's access time stays as it was.
    const int source = UserFile::open(original).release();
    if (source < 0)
        return errno;
    struct stat st {};
    int error = ::fstat(source, &st) == 0 ? unsuitable(st) : errno;
    if (error == 0 && ::fcntl(source, F_SETFL, ::fcntl(source, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(source);
        return error;
    }
    ::posix_fadvise(source, 0, 0, POSIX_FADV_SEQUENTIAL);

    // Claim a name no one holds: exclusive creation in the folder held open,
    // never through a link; on "exists" take the next number.
    const QString name = QFileInfo(original).fileName();
    Created created;
    int target = -EEXIST;
    for (int n = 1; target == -EEXIST; ++n) {
        created.name = candidateName(name, n);
        target = FileOps::createFile(folder, created.name, 0600);
    }
    if (target < 0) {
        ::close(source);
        return -target;
    }
    struct stat made {};
    ::fstat(target, &made);
    created.device = made.st_dev;
    created.inode = made.st_ino;

    error = fill(source, target, st, stop);
    ::close(source);
    // A write error to a removable disk may surface only now.
    if (::close(target) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::fsync(folder.fd()) != 0)
        error = errno;
    if (error == 0)
        error = verify(original, folder, created);
    if (error != 0)
        removeCreated(folder, created);
    return error;
}

} // namespace

QString DiskHandoff::Problem::message() const
{
    switch (kind) {
    case Kind::SameDisk:
        return Text::pick("That folder is on the same disk: that frees nothing. Choose one on another disk.",
                          "Esa carpeta está en el mismo disco: así no se libera espacio. Elige una en otro disco.");
    case Kind::NotWritable:
        return Text::pick("I can't write to that disk. Check it isn't write-protected.",
                          "No puedo escribir en ese disco. Revisa que no esté protegido.");
    case Kind::NotEnoughSpace:
        break;
    }
    return Text::pick("That disk has %1 free and %2 is needed.", "Ese disco tiene %1 libres y hacen falta %2.")
        .arg(Text::bytes(free), Text::bytes(needed));
}

std::optional<DiskHandoff::Problem> DiskHandoff::problem(const QString& destination, qint64 bytes,
                                                         const QString& source)
{
    const auto there = volumeID(destination);
    const auto here = volumeID(source);
    if (there && here && *there == *here)
        return Problem{Problem::Kind::SameDisk};
    if (!current().writable(destination))
        return Problem{Problem::Kind::NotWritable};
    const qint64 capacity = current().available(destination).value_or(0);
    const qint64 needed = bytes + kSafetyMargin;
    if (capacity < needed)
        return Problem{Problem::Kind::NotEnoughSpace, needed, capacity};
    return std::nullopt;
}

DiskHandoff::CopyResult DiskHandoff::copy(const QStringList& paths, const QString& folder, std::stop_token stop)
{
    // One handle for the whole call: creating, checking and removing all
    // happen in the folder it opened, even if its path is pointed elsewhere.
    const FileOps::Folder destination = FileOps::Folder::open(folder);
    CopyResult result;
    for (const QString& path : paths) {
        const int error = stop.stop_requested() ? ECANCELED : copyOne(path, destination, stop);
        if (error == 0)
            result.copied << path;
        else
            result.failed << ItemFailure{path, error};
    }
    return result;
}

QString DiskHandoff::free(const QString& name, const QString& folder)
{
    for (int n = 1;; ++n) {
        const QString path = candidate(name, folder, n);
        if (!taken(path))
            return path;
    }
}

bool DiskHandoff::identical(const QString& a, const QString& b)
{
    const qint64 size = ClutterScanner::realSize(a);
    if (size < 1 || ClutterScanner::realSize(b) != size)
        return false;
    const auto first = ClutterScanner::digest(a);
    if (!first)
        return false;
    const auto second = ClutterScanner::digest(b);
    return second && *first == *second;
}

std::optional<QString> DiskHandoff::volumeID(const QString& path)
{
    return current().id(path);
}

QString DiskHandoff::volumeName(const QString& path)
{
    const QString name = current().name(path);
    return name.isEmpty() ? QFileInfo(QDir::cleanPath(path)).fileName() : name;
}

DiskHandoff::ScopedVolumes::ScopedVolumes(Volumes volumes) : m_previous(current())
{
    const Volumes real = realVolumes();
    Volumes& now = current();
    now.id = volumes.id ? volumes.id : real.id;
    now.available = volumes.available ? volumes.available : real.available;
    now.writable = volumes.writable ? volumes.writable : real.writable;
    now.name = volumes.name ? volumes.name : real.name;
}

DiskHandoff::ScopedVolumes::~ScopedVolumes()
{
    current() = m_previous;
}
