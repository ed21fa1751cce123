/*
 * Moves files to another disk in steps. problem() vets a destination before anything is written.
 * copy() puts each file under a name nothing holds yet and keeps it only when it reads back
 * identical. free() finds such a name without creating it. Facts about disks come through a table
 * of four functions, real by default; ScopedVolumes swaps in replacements for its lifetime and
 * puts the earlier table back when destroyed.
 */
#include "engine/disk_handoff.h"

#include "engine/clutter_scanner.h"
#include "engine/text.h"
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
    // Two paths count as one disk when this gives the same string. An unknown device gives
    // nullopt, and problem() then skips the same-disk check.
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
        // A total of zero or less is taken as no answer, so problem() counts the capacity as 0 and
        // reports NotEnoughSpace.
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
    // One table shared by every call in the process, rewritten in place by ScopedVolumes.
    static DiskHandoff::Volumes volumes = realVolumes();
    return volumes;
}

// Builds the n-th name to try: n 1 is the name itself, and later numbers put " n" before the
// extension. For example "photo.jpg" with n 3 becomes "folder/photo 3.jpg". ".bashrc" and "notes."
// have no extension by this rule and become ".bashrc 3" and "notes. 3".
QString candidate(const QString& name, const QString& folder, int n)
{
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (n < 2)
        return dir + name;
    // The extension is what follows the last dot, unless that dot starts the name.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return dir + name + QLatin1Char(' ') + QString::number(n);
    return dir + name.left(dot) + QLatin1Char(' ') + QString::number(n) + name.mid(dot);
}

bool taken(const QString& path)
{
    // lstat, so a dangling link counts as taken.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns zero counts as failure as well, so a write that makes no progress
        // can't loop forever.
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the bytes, mode and times of `source` into the new file `target`,
// makes them durable and drops them from the page cache, so the check that
// follows reads what is really on the disk.
bool fill(int source, int target, const struct stat& st)
{
    const auto buffer = std::make_unique<char[]>(kCopyBuffer);
    for (;;) {
        const ssize_t n = ::read(source, buffer.get(), kCopyBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!writeAll(target, buffer.get(), static_cast<std::size_t>(n)))
            return false;
    }
    // The mask keeps only the permission bits, dropping set-user-ID, set-group-ID and sticky.
    // Errors from fchmod and futimens don't change the result; only fsync does.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::fchmod(target, st.st_mode & 0777);
    ::futimens(target, times);
    if (::fsync(target) != 0)
        return false;
    ::posix_fadvise(target, 0, 0, POSIX_FADV_DONTNEED);
    return true;
}

// Holds the device and inode of the file this call made, so removeCreated can tell it apart from a
// different file later put at the same path.
struct Created {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

// Removes a copy only while the path still names the file this call created.
void removeCreated(const Created& created)
{
    const QByteArray native = QFile::encodeName(created.path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && st.st_dev == created.device && st.st_ino == created.inode)
        ::unlink(native.constData());
}

// Flushes the folder itself, so the new directory entry, not just the file's data, reaches the
// disk. Fails if the folder can't be opened, or if either fsync or close fails.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Copies one regular file into `folder`; true when the copy landed and proved
// identical. A copy that fails is removed again.
bool copyOne(const QString& original, const QString& folder)
{
    const int source = ::open(QFile::encodeName(original).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    struct stat st {};
    // Only non-empty regular files are copied; directories, devices and empty files end up among
    // the failed.
    if (::fstat(source, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1) {
        ::close(source);
        return false;
    }
    ::posix_fadvise(source, 0, 0, POSIX_FADV_SEQUENTIAL);

    // Claim a name no one holds: exclusive creation, never through a link;
    // on "exists" take the next number.
    const QString name = QFileInfo(original).fileName();
    Created created;
    int target = -1;
    // Any error other than EEXIST, such as a refused permission or a full disk, ends the copy at
    // once without trying further names.
    for (int n = 1; target < 0; ++n) {
        created.path = candidate(name, folder, n);
        target = ::open(QFile::encodeName(created.path).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (target < 0 && errno != EEXIST) {
            ::close(source);
            return false;
        }
    }
    struct stat made {};
    ::fstat(target, &made);
    created.device = made.st_dev;
    created.inode = made.st_ino;

    bool ok = fill(source, target, st);
    ::close(source);
    // A write error to a removable disk may surface only now.
    ok = (::close(target) == 0) && ok;
    // The && short-circuits, so a failed fill or close skips both the folder sync and the
    // read-back. identical() compares sizes and whole-file digests of the original and the copy.
    ok = ok && syncFolder(folder) && DiskHandoff::identical(original, created.path);
    if (!ok)
        removeCreated(created);
    return ok;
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

// Checks run in order: same disk, then writable, then space, and the first that fails is returned.
// The space needed is bytes plus kSafetyMargin, so moving 10 GB needs at least 10 GB plus that
// margin free.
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

// Each path lands in exactly one of copied or failed, in input order. A failure on one file
// doesn't stop the rest.
DiskHandoff::CopyResult DiskHandoff::copy(const QStringList& paths, const QString& folder)
{
    CopyResult result;
    for (const QString& path : paths)
        (copyOne(path, folder) ? result.copied : result.failed) << path;
    return result;
}

// Returns the first candidate name that is not taken at the moment of the check. Nothing is
// reserved, so copyOne's exclusive create still decides at copy time.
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
    // Sizes are compared first, as a cheap gate before two full reads. An empty or unreadable
    // first file is never identical, even to another empty file.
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
    // Falls back to the last part of the cleaned path, so "/media/usb/" gives "usb".
    return name.isEmpty() ? QFileInfo(QDir::cleanPath(path)).fileName() : name;
}

// Saves the current table, then installs each given function. Any function left empty is filled
// with the real one, not the previous one, so a nested scope doesn't inherit its parent's
// replacements.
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
