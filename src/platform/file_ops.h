#pragma once

#include "platform/override_slot.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cerrno>
#include <functional>
#include <optional>

// The file operations the quarantine is built on. A move is one rename on one
// file system that never replaces what is at the target and never copies; a
// delete never follows a symbolic link. Paths are absolute. The calls that a
// test needs to break (rename, volume identity, delete) go through hooks that
// a ScopedHooks replaces while it lives.
namespace FileOps {

// Renames `from` to `to` (renameat2 with RENAME_NOREPLACE). 0 on success,
// otherwise the errno: EEXIST when something, even a dangling link, is at
// `to`; EXDEV across file systems (nothing is copied).
[[nodiscard]] int renameNoReplace(const QString& from, const QString& to);

// The device of the file system holding the path, a link at its end followed
// (Volume::deviceOf), or absent when it can't be read. A rename moves within
// it, so a link to a folder on another disk counts as that disk.
[[nodiscard]] std::optional<quint64> deviceOf(const QString& path);

// Deletes the item at path: a file, a symbolic link (the link itself, never
// what it points at) or a folder with everything inside it, without following
// any link. True when the item was there and is now gone.
bool removeTree(const QString& path);

// Creates one folder, failing when anything is already there. 0 or the errno.
[[nodiscard]] int makeDirectory(const QString& path);
// Creates a folder and its missing parents. 0 or the errno.
[[nodiscard]] int makePath(const QString& path);

// Something is at path: a file, a folder or a link, dangling or not (lstat).
[[nodiscard]] bool exists(const QString& path);
// Whether the item at path is itself a symbolic link; absent when unreadable.
[[nodiscard]] std::optional<bool> isSymlink(const QString& path);

// The whole content of a regular file, opened without following a final
// symbolic link; absent when it can't be read or exceeds maxBytes.
[[nodiscard]] std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes);
// Replaces the file's content atomically (written aside, then renamed over);
// a symbolic link at path is replaced itself, never written through.
bool writeFileAtomically(const QString& path, const QByteArray& content);
// Creates an empty file when nothing is at path; never truncates.
void createEmptyFile(const QString& path);
// Sets a user extended attribute; failures are ignored.
void setAttribute(const QString& path, const char* name, const QByteArray& value);

// What identifies one version of a file or folder: any change of its content
// (of its names, for a folder) gives a different stamp, except that two
// changes within one clock tick may keep the same times; `settled` tells
// whether that can still happen.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
    // Last modified long enough before nowNs that a change made now would
    // show in the stamp.
    [[nodiscard]] bool settled(qint64 nowNs) const;
};

// The stamp of the item at path, not following a final link.
[[nodiscard]] std::optional<Stamp> stamp(const QString& path);
// Now on the file system's clock, in nanoseconds since 1970.
[[nodiscard]] qint64 nowNs();

struct DirEntry {
    QString name;
    bool isDirectory = false; // a real folder, not a link to one
    bool operator==(const DirEntry&) const = default;
};

// Every name in a folder except "." and "..", hidden names and dangling links
// included, in the order the file system gives them; absent when the folder
// can't be opened or read. Names that are not valid UTF-8 are left out: a
// decoded one would name no file, or another file.
[[nodiscard]] std::optional<QList<DirEntry>> list(const QString& dir);

// A folder held open. What is done through it stays inside the folder it
// opened, whatever happens meanwhile to the paths that led there: a child is
// only ever opened as a real folder, never through a symbolic link. The path
// is kept for the hooks and for messages only.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens an absolute path as it is reached today (a home folder or a data
    // folder reached through a link keeps working).
    [[nodiscard]] static Folder open(const QString& path);

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return isOpen(); }
    // The errno when the folder could not be opened; ELOOP when a link, and
    // ENOTDIR when anything else but a folder, stood where one was expected.
    [[nodiscard]] int error() const { return m_error; }
    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] QString pathOf(const QString& name) const;

    // The child folder `name`, never through a link.
    [[nodiscard]] Folder child(const QString& name) const;
    // The same, made first when nothing is there.
    [[nodiscard]] Folder makeChild(const QString& name) const;
    // The folder `relative` ("a/b/c") below this one, each step opened as
    // child() or makeChild() does; itself for "".
    [[nodiscard]] Folder descend(const QString& relative, bool make) const;

private:
    Folder(int fd, int error, QString path);
    int m_fd = -1;
    int m_error = EBADF;
    QString m_path;
};

// The handle-relative forms of the operations above; `name` is one component.
// Each returns 0 or the errno.
[[nodiscard]] int renameNoReplace(const Folder& from, const QString& fromName, const Folder& to, const QString& toName);
// Deletes a file, a link or a whole folder, opening each inner folder as a
// child (never through a link); stops at the first failure and returns it.
// With `makeWritable`, each of the user's own folders without write
// permission is given it first (a tool such as Go keeps its downloads in
// read-only folders), since the folder is going too.
[[nodiscard]] int removeTree(const Folder& in, const QString& name, bool makeWritable = false);
// Removes one file or link (never a folder).
[[nodiscard]] int removeFile(const Folder& in, const QString& name);
// Removes one empty folder; ENOTEMPTY when something is inside, ENOTDIR for
// a link.
[[nodiscard]] int removeEmptyFolder(const Folder& in, const QString& name);
[[nodiscard]] int makeDirectory(const Folder& in, const QString& name);
// Something (even a dangling link) is there; ENOENT when nothing is, another
// errno when it can't be told.
[[nodiscard]] int presence(const Folder& in, const QString& name);
[[nodiscard]] std::optional<QByteArray> readFile(const Folder& in, const QString& name, qint64 maxBytes);
// Written beside as name + "." + six random characters, synced, then renamed
// over `name`.
bool writeFileAtomically(const Folder& in, const QString& name, const QByteArray& content);
// The names in the folder, as list() gives them; at most `limit` when it is
// not negative.
[[nodiscard]] std::optional<QList<DirEntry>> list(const Folder& folder, qsizetype limit = -1);
// A new regular file, created exclusively and never through a link; the
// descriptor (write-only) or -errno.
[[nodiscard]] int createFile(const Folder& in, const QString& name, unsigned mode);
// A new file holding `content`, created exclusively and never through a link
// (mode 0644 before the umask), synced; 0 or the errno. A file it could not
// fill is removed again.
[[nodiscard]] int writeNewFile(const Folder& in, const QString& name, const QByteArray& content);
// A new symbolic link to `target`, never over anything; 0 or the errno.
[[nodiscard]] int makeLink(const Folder& in, const QString& name, const QString& target);
// Where the link `name` points; absent when it is not a link or can't be read.
[[nodiscard]] std::optional<QString> linkTarget(const Folder& in, const QString& name);
// A regular file opened for reading, never through a link; fd or -errno.
[[nodiscard]] int openFile(const Folder& in, const QString& name);
// The stamp of the child, not following a link.
[[nodiscard]] std::optional<Stamp> stamp(const Folder& in, const QString& name);
[[nodiscard]] std::optional<Stamp> stamp(const Folder& folder);

// An exclusive advisory lock (flock) on the file `name` in a folder, made
// when missing, held while the object lives. It waits for the holder in any
// process or thread; one taken through another open of the same file waits
// too.
class Lock {
public:
    Lock(const Folder& in, const QString& name);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    // 0 once held, otherwise why it could not be taken.
    [[nodiscard]] int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

struct Hooks {
    std::function<int(const QString& from, const QString& to)> rename = {};
    std::function<std::optional<quint64>(const QString& path)> device = {};
    // May set errno to say why it failed.
    std::function<bool(const QString& path)> remove = {};
    std::function<int(const QString& path)> makeDirectory = {};
    // Told the path a handle-relative call is about to act on (open a child,
    // create, rename, remove, read), before it does; a test can change the
    // disk under the call here.
    std::function<void(const QString& path)> step = {};
};

// The real operations, for a fake that wants to pass some calls through.
[[nodiscard]] Hooks real();

// The hooks in place; an empty one runs the real operation.
OverrideSlot<Hooks>& hooksSlot();

// Replaces the non-empty hooks it is given while it lives, then puts back the
// previous ones. For tests; not thread-safe against running operations.
class ScopedHooks {
public:
    explicit ScopedHooks(Hooks hooks);

private:
    ScopedOverride<Hooks, &hooksSlot> m_override;
};

} // namespace FileOps
