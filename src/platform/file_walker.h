#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>

// One entry met by a FileWalker. Its views point into the walker and stay
// valid only until the walker moves on; copy what you keep.
struct WalkEntry {
    enum class Type : quint8 { File, Directory, Symlink, Other };

    Type type = Type::Other;
    // True for the second report of a directory, after its contents, when the
    // walk was asked for post-order reports (WalkOptions::reportLeave).
    bool leaving = false;
    // A directory whose name ends in a package extension (see isPackageName).
    bool package = false;
    // A directory on another file system than the root's.
    bool otherDevice = false;
    // Its name, or the name of a folder above it, is not valid UTF-8. Its
    // stat data is real (count its bytes), but no QString can name it:
    // pathString() is empty, nameString() is for showing only.
    bool invalidName = false;
    // 1 for the root's children, 2 for theirs, and so on.
    int depth = 0;

    // The full path as the file system spells it (valid UTF-8 unless
    // invalidName), and its last component.
    QByteArrayView path;
    QByteArrayView name;

    // Stat data, symbolic links not followed.
    quint64 device = 0;
    quint64 inode = 0;
    quint32 mode = 0;
    quint32 links = 0;
    qint64 size = 0;      // logical length
    // st_blocks * 512; the logical length on a file system that reports no blocks.
    qint64 allocated = 0;
    qint64 accessedMs = 0;
    qint64 modifiedMs = 0;
    // Birth time where the file system records it (statx), else -1.
    qint64 bornMs = -1;

    [[nodiscard]] bool isFile() const { return type == Type::File; }
    [[nodiscard]] bool isDirectory() const { return type == Type::Directory; }
    [[nodiscard]] bool isSymlink() const { return type == Type::Symlink; }
    // Empty when invalidName: a decoded path would name no file, or another.
    [[nodiscard]] QString pathString() const { return invalidName ? QString() : QString::fromUtf8(path); }
    // U+FFFD where bytes don't decode.
    [[nodiscard]] QString nameString() const { return QString::fromUtf8(name); }
};

struct WalkOptions {
    // Entries whose name begins with "." are neither reported nor entered.
    bool skipHidden = true;
    // Packages are reported but never entered.
    bool skipPackageContents = false;
    // Directories on another file system are reported but not entered.
    bool crossMounts = false;
    // A regular file with several hard links is reported only the first time
    // the walk meets it.
    bool hardLinksOnce = true;
    // Each entered directory is reported a second time, with `leaving` set,
    // once its contents have been walked.
    bool reportLeave = false;
    // Called for every folder whose contents can't be listed and every entry
    // that can't be stat'ed (path, errno). The walk goes on.
    std::function<void(const QString& path, int error)> onError;
};

// The one walk of a file tree: pre-order, depth first, the file system's own
// order within a folder, stat data for every entry (openat + getdents64 +
// statx), symbolic links never followed (a root that is a link to a folder is
// followed, as the user named it). Entries whose names are not valid UTF-8
// are reported (and entered) with invalidName set, so their bytes count, but
// never turned into a path. The root itself is not reported.
//
//   FileWalker walk(root, options);
//   for (const WalkEntry& e : walk)
//       if (e.isDirectory() && e.name == "node_modules")
//           walk.skipDescendants();
//
// Nothing is allocated per entry; one folder listing is held per open level.
class FileWalker {
public:
    explicit FileWalker(const QString& root, WalkOptions options = {});
    ~FileWalker();
    FileWalker(const FileWalker&) = delete;
    FileWalker& operator=(const FileWalker&) = delete;

    // False when the root can't be opened as a folder (then nothing is walked).
    [[nodiscard]] bool opened() const;

    // The next entry, or nullptr when the walk is over.
    const WalkEntry* next();
    // Don't enter the directory that next() returned last.
    void skipDescendants();

    class Iterator {
    public:
        using value_type = WalkEntry;
        using difference_type = std::ptrdiff_t;
        const WalkEntry& operator*() const { return *m_entry; }
        const WalkEntry* operator->() const { return m_entry; }
        Iterator& operator++()
        {
            m_entry = m_walker->next();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return m_entry == nullptr; }

    private:
        friend class FileWalker;
        Iterator(FileWalker* walker, const WalkEntry* entry) : m_walker(walker), m_entry(entry) {}
        FileWalker* m_walker;
        const WalkEntry* m_entry;
    };
    // One pass only: begin() starts the walk.
    Iterator begin() { return Iterator(this, next()); }
    std::default_sentinel_t end() { return {}; }

    // Whether a folder of this name is a package: a bundle that the desktop
    // shows as one item (.app, .bundle, .framework, .plugin, .photoslibrary,
    // ...). Case-insensitive on the last extension.
    [[nodiscard]] static bool isPackageName(QByteArrayView name);
    // Whether a name on disk is strict UTF-8 (no overlong forms, no
    // surrogates, nothing above U+10FFFF): the one rule for every walk.
    [[nodiscard]] static bool isValidName(std::string_view name);
    [[nodiscard]] static bool isPackageName(const QString& name);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
