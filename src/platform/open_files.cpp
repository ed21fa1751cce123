/*
 * Builds a one-time, sorted and de-duplicated list of the paths that the user's other processes
 * have open or mapped, and answers whether a given path is among them. read() walks the numeric
 * entries of the proc folder and skips this process and any process whose folder the effective
 * user does not own. For each remaining process, readLinks() takes the text of each fd link and
 * readMaps() takes the file paths from the maps file. holds() cleans the path, then runs
 * holdsExactly()'s binary search, and tries again with the folder's links resolved.
 */
#include "platform/open_files.h"

#include "platform/unique_fd.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Used for the proc root, each pid folder and each fd folder, so a link or a non-folder at that
// name makes the open fail.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The kernel marks a file removed since it was opened; it was below the same
// folder all the same.
QByteArray withoutDeletedMark(QByteArray path)
{
    // For example, "/home/u/a.txt (deleted)" becomes "/home/u/a.txt".
    static const QByteArray mark = QByteArrayLiteral(" (deleted)");
    if (path.endsWith(mark))
        path.chop(mark.size());
    return path;
}

void readLinks(int pidFd, std::vector<QByteArray>& out)
{
    UniqueFd folder(::openat(pidFd, "fd", kOpenFolder));
    if (!folder.valid())
        return;
    DIR* dir = ::fdopendir(folder.get());
    if (!dir)
        return;
    // closedir() closes the descriptor that fdopendir() adopted, so releasing it here keeps
    // UniqueFd from closing it a second time.
    folder.release(); // the listing owns it now
    char target[PATH_MAX];
    int links = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        // The counter goes up before the link is read, so the loop reads at most kMaxLinks entries
        // and then stops.
        if (++links > OpenFiles::kMaxLinks)
            break;
        // The link's text only: the file it names is never opened.
        const ssize_t n = ::readlinkat(::dirfd(dir), entry->d_name, target, sizeof target);
        // A length equal to the buffer size may have been cut off, so it is dropped. Targets that
        // do not start with '/', such as the kernel's socket and pipe names, are skipped.
        if (n > 0 && n < static_cast<ssize_t>(sizeof target) && target[0] == '/')
            out.push_back(withoutDeletedMark(QByteArray(target, static_cast<qsizetype>(n))));
    }
    ::closedir(dir);
}

void readMaps(int pidFd, std::vector<QByteArray>& out)
{
    UniqueFd file(::openat(pidFd, "maps", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid())
        return;
    QByteArray text;
    char buffer[64 * 1024];
    // The size check runs before each read, so the text can pass kMaxMapBytes by up to one 64 KiB
    // buffer.
    while (text.size() < OpenFiles::kMaxMapBytes) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<qsizetype>(n));
    }
    // "start-end perms offset dev inode   /path": a file mapping's path is the
    // rest of the line from its first "/"; the other kinds ([heap], anonymous
    // memory) have none.
    QByteArray previous;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // The slash only counts if it falls before this line's newline. For example, "7f00-7f10
        // r-xp 00000000 08:01 1234   /usr/lib/libc.so.6" yields "/usr/lib/libc.so.6".
        const qsizetype slash = text.indexOf('/', start);
        if (slash >= 0 && slash < end) {
            QByteArray path = withoutDeletedMark(text.mid(slash, end - slash));
            // A file's mappings come one after another: keep it once.
            if (path != previous) {
                out.push_back(path);
                previous = std::move(path);
            }
        }
        // For a last line with no newline, end is the text size, so start moves past the end and
        // the loop stops.
        start = end + 1;
    }
}

// Accepts only decimal names that do not begin with zero: "1234" passes, while "0", "01" and
// "self" do not.
bool isProcessName(const char* name)
{
    if (*name < '1' || *name > '9')
        return false;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

} // namespace

OpenFiles OpenFiles::read(const KernelMounts& roots)
{
    OpenFiles result;
    UniqueFd proc(::open(QFile::encodeName(roots.proc).constData(), kOpenFolder));
    if (!proc.valid())
        return result;
    // fdopendir() takes over the descriptor it is given, and proc itself must stay open for the
    // openat() of each pid, so the listing works on a duplicate. If fdopendir() fails, that
    // duplicate is closed by hand.
    const int listing = ::dup(proc.get());
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return result;
    }
    const uid_t user = ::geteuid();
    const QByteArray self = QByteArray::number(static_cast<qint64>(::getpid()));
    int processes = 0;
    std::vector<QByteArray>& paths = result.m_paths;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isProcessName(entry->d_name) || self == entry->d_name)
            continue;
        // The count includes processes that other users own, because it is taken before the owner
        // check.
        if (++processes > kMaxProcesses)
            break;
        UniqueFd pid(::openat(proc.get(), entry->d_name, kOpenFolder));
        struct stat st {};
        // The owner is read from the folder descriptor that was opened, the same one the reads
        // below use, and is compared with the effective uid.
        if (!pid.valid() || ::fstat(pid.get(), &st) != 0 || st.st_uid != user)
            continue;
        readLinks(pid.get(), paths);
        readMaps(pid.get(), paths);
    }
    ::closedir(dir);
    std::sort(paths.begin(), paths.end());
    // holdsExactly()'s lower_bound needs the list sorted, and unique() needs that sorted order to
    // remove every repeat.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return result;
}

bool OpenFiles::holdsExactly(const QByteArray& path) const
{
    const auto same = std::lower_bound(m_paths.cbegin(), m_paths.cend(), path);
    if (same != m_paths.cend() && *same == path)
        return true;
    // Entries below a folder come right after the folder name plus '/'. For "/home/u/docs", the
    // lower bound of "/home/u/docs/" lands on "/home/u/docs/a.txt" if it exists; "/home/u/docs2"
    // sorts after all of them, because '/' is less than '2'.
    const QByteArray folder = path + '/';
    const auto below = std::lower_bound(m_paths.cbegin(), m_paths.cend(), folder);
    return below != m_paths.cend() && below->startsWith(folder);
}

bool OpenFiles::holds(const QString& path) const
{
    if (m_paths.empty())
        return false;
    // cleanPath() removes "." and ".." steps and doubled slashes, so "/a/./b/../c" becomes "/a/c".
    const QString clean = QDir::cleanPath(path);
    const QByteArray plain = QFile::encodeName(clean);
    if (holdsExactly(plain))
        return true;
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // A path with no slash, or with only the leading one such as "/tmp", is not retried.
    if (slash <= 0)
        return false;
    // Only the folder is resolved and the last name is kept as given. For example,
    // "/home/u/link/f", where link points to /data, is tried as "/data/f". realpath() allocates
    // its result, which is released with free().
    char* real = ::realpath(QFile::encodeName(clean.left(slash)).constData(), nullptr);
    if (!real)
        return false;
    QByteArray resolved(real);
    std::free(real);
    resolved += QFile::encodeName(clean.mid(slash));
    // If resolving changed nothing, the same search is not run twice.
    return resolved != plain && holdsExactly(resolved);
}
