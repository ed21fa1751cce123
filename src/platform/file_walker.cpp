/*
 * Walks a directory tree depth first, keeping one open descriptor and one getdents64 buffer per
 * level and taking stat data with statx relative to the parent's descriptor. State shares one path
 * string among all levels, and each level records the path length where its folder ends, so moving
 * on only truncates and appends. describe() fills the single returned entry and decides whether to
 * enter it, next() enters it at its following call, and leave() closes finished levels.
 */
#include "platform/file_walker.h"

#include <QtCore/QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Bytes per getdents64 read; there is one buffer per depth, allocated the first time that depth is
// reached.
constexpr std::size_t kListingBuffer = 32 * 1024;
constexpr unsigned kStatMask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE
    | STATX_BLOCKS | STATX_ATIME | STATX_MTIME | STATX_BTIME;

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view s)
{
    // Each lead byte sets the count of continuation bytes and the smallest code point that length
    // may carry: C0 80 decodes to 0, below 0x80, and fails as overlong; ED A0 80 decodes to 0xD800
    // and fails as a surrogate.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the name fails: a three-byte lead with only two bytes
        // left gives end - p == 2.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

qint64 millis(const statx_timestamp& t)
{
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

struct DevIno {
    quint64 dev;
    quint64 ino;
    bool operator==(const DevIno&) const = default;
};

struct DevInoHash {
    std::size_t operator()(const DevIno& d) const { return std::hash<quint64>()(d.ino * 31 + d.dev); }
};

} // namespace

struct FileWalker::State {
    // One open folder: its descriptor, the path length where its own path ends, the window
    // [position, end) over the last listing read, and a copy of the entry that reported it, used
    // for its leaving report and to pass invalidName down.
    struct Level {
        int fd = -1;
        std::size_t pathLength = 0;
        std::unique_ptr<char[]> buffer;
        int position = 0;
        int end = 0;
        bool exhausted = false;
        WalkEntry directory;
    };

    WalkOptions options;
    std::string path;
    quint64 rootDevice = 0;
    bool opened = false;
    // Set by describe() for a directory to enter; next() acts on it at its next call, so
    // skipDescendants() can clear it first.
    bool enterPending = false;
    std::vector<Level> levels; // capacity kept, so buffers are allocated once per depth
    std::size_t depth = 0;
    WalkEntry entry;
    std::unordered_set<DevIno, DevInoHash> linked;

    void error(int code)
    {
        if (options.onError)
            options.onError(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())), code);
    }

    // levels only grows, so a depth reached before reuses its slot and buffer.
    void push(int fd)
    {
        if (levels.size() <= depth)
            levels.emplace_back();
        Level& level = levels[depth++];
        level.fd = fd;
        level.pathLength = path.size();
        if (!level.buffer)
            level.buffer = std::make_unique<char[]>(kListingBuffer);
        level.position = level.end = 0;
        level.exhausted = false;
        level.directory = entry;
    }

    const dirent64* nextRecord(Level& level)
    {
        if (level.position >= level.end) {
            if (level.exhausted)
                return nullptr;
            // A result of 0 ends the listing; a negative result is reported against the folder
            // itself by trimming the path first. Either way, exhausted stops further reads.
            const ssize_t n = ::getdents64(level.fd, level.buffer.get(), kListingBuffer);
            if (n <= 0) {
                level.exhausted = true;
                if (n < 0) {
                    path.resize(level.pathLength);
                    error(errno);
                }
                return nullptr;
            }
            level.position = 0;
            level.end = static_cast<int>(n);
        }
        const auto* record = reinterpret_cast<const dirent64*>(level.buffer.get() + level.position);
        level.position += record->d_reclen;
        return record;
    }

    void enter()
    {
        // path still ends with the child that describe() appended, since nothing truncates it
        // before the next call to next().
        Level& parent = levels[depth - 1];
        const char* name = path.c_str() + parent.pathLength + 1;
        // With O_NOFOLLOW the open fails if the name is now a symbolic link; on failure the child
        // is reported and the parent's listing just continues.
        const int fd = ::openat(parent.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error(errno);
            return;
        }
        push(fd);
    }

    const WalkEntry* leave()
    {
        // Popping the root level (depth reaching 0) reports nothing, as the root is never
        // reported.
        Level& level = levels[--depth];
        ::close(level.fd);
        level.fd = -1;
        if (!options.reportLeave || depth == 0)
            return nullptr;
        path.resize(level.pathLength);
        // Views saved at push time may point into an older buffer of path, so both are rebuilt:
        // "/a/b" gives name "b".
        entry = level.directory;
        entry.leaving = true;
        entry.path = QByteArrayView(path.data(), static_cast<qsizetype>(path.size()));
        const std::size_t slash = path.rfind('/');
        entry.name = entry.path.sliced(static_cast<qsizetype>(slash + 1));
        return &entry;
    }

    // Fills `entry` for the child `name` of the top level; false to pass it over.
    bool describe(Level& level, std::string_view name)
    {
        // With the root "/" stored as empty, a child "etc" becomes "/etc".
        path.resize(level.pathLength);
        path += '/';
        path += name;
        struct statx st {};
        if (::statx(level.fd, path.c_str() + level.pathLength + 1,
                    AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatMask, &st) != 0) {
            error(errno);
            return false;
        }
        WalkEntry& e = entry;
        const mode_t mode = st.stx_mode;
        e.type = S_ISREG(mode)   ? WalkEntry::Type::File
            : S_ISDIR(mode)      ? WalkEntry::Type::Directory
            : S_ISLNK(mode)      ? WalkEntry::Type::Symlink
                                 : WalkEntry::Type::Other;
        e.leaving = false;
        e.invalidName = level.directory.invalidName || !FileWalker::isValidName(name);
        e.depth = static_cast<int>(depth);
        e.path = QByteArrayView(path.data(), static_cast<qsizetype>(path.size()));
        e.name = e.path.sliced(static_cast<qsizetype>(level.pathLength + 1));
        e.device = makedev(st.stx_dev_major, st.stx_dev_minor);
        e.inode = st.stx_ino;
        e.mode = mode;
        e.links = st.stx_nlink;
        e.size = static_cast<qint64>(st.stx_size);
        e.allocated = (st.stx_mask & STATX_BLOCKS) ? static_cast<qint64>(st.stx_blocks) * 512 : e.size;
        e.accessedMs = millis(st.stx_atime);
        e.modifiedMs = millis(st.stx_mtime);
        e.bornMs = (st.stx_mask & STATX_BTIME) ? millis(st.stx_btime) : -1;
        e.package = e.isDirectory() && FileWalker::isPackageName(e.name);
        e.otherDevice = e.isDirectory() && e.device != rootDevice;

        // Only files with two or more links are tracked; a second sighting fails insert(), and the
        // entry is skipped without being reported.
        if (e.isFile() && e.links >= 2 && options.hardLinksOnce
            && !linked.insert({e.device, e.inode}).second)
            return false;
        enterPending = e.isDirectory() && !(e.package && options.skipPackageContents)
            && !(e.otherDevice && !options.crossMounts);
        return true;
    }
};

FileWalker::FileWalker(const QString& root, WalkOptions options) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.options = std::move(options);
    QByteArray native = QFile::encodeName(root);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    s.path.assign(native.constData(), static_cast<std::size_t>(native.size()));
    const int fd = native.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // An empty or missing root fails silently; with depth 0, next() then returns nullptr at
        // once.
        if (!native.isEmpty() && errno != ENOENT)
            s.error(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        s.error(errno);
        ::close(fd);
        return;
    }
    s.rootDevice = st.st_dev;
    s.opened = true;
    if (s.path == "/")
        s.path.clear(); // children are "/" + name
    s.push(fd);
}

FileWalker::~FileWalker()
{
    for (std::size_t i = 0; i < m_state->depth; ++i)
        ::close(m_state->levels[i].fd);
}

bool FileWalker::opened() const
{
    return m_state->opened;
}

const WalkEntry* FileWalker::next()
{
    State& s = *m_state;
    // Entering here rather than in describe() lets the caller call skipDescendants() on the
    // directory just returned.
    if (s.enterPending) {
        s.enterPending = false;
        s.enter();
    }
    while (s.depth > 0) {
        State::Level& level = s.levels[s.depth - 1];
        const dirent64* record = s.nextRecord(level);
        // A finished listing pops its level, and the parent's listing resumes where it stopped
        // unless a leaving report comes first.
        if (!record) {
            if (const WalkEntry* left = s.leave())
                return left;
            continue;
        }
        const std::string_view name(record->d_name);
        if (name == "." || name == "..")
            continue;
        if (s.options.skipHidden && name.front() == '.')
            continue;
        // describe() returns false for entries statx can't read and for repeated hard links.
        if (s.describe(level, name))
            return &s.entry;
    }
    return nullptr;
}

void FileWalker::skipDescendants()
{
    m_state->enterPending = false;
}

bool FileWalker::isValidName(std::string_view name)
{
    return isAscii(name) || isValidUtf8(name);
}

bool FileWalker::isPackageName(QByteArrayView name)
{
    // Bundles that a desktop shows and handles as a single item: apps and
    // their plug-ins, media libraries, document packages, project bundles.
    static constexpr std::array<std::string_view, 41> kExtensions{
        "aaxplugin", "aplibrary", "app", "appex", "band", "bundle", "component", "docset", "dsym",
        "fcpbundle", "framework", "imovielibrary", "kext", "key", "logicx", "mdimporter",
        "migratedphotolibrary", "mpkg", "musiclibrary", "numbers", "pages", "photolibrary",
        "photoslibrary", "pkg", "playground", "plugin", "prefpane", "qlgenerator", "rtfd", "saver",
        "sparsebundle", "systemextension", "theater", "tvlibrary", "vst", "vst3", "wdgt",
        "xcarchive", "xcodeproj", "xcworkspace", "xpc",
    };
    static_assert(std::is_sorted(kExtensions.begin(), kExtensions.end()));
    const qsizetype dot = name.lastIndexOf('.');
    // Rejects a name with no dot, a name whose only dot leads (".app"), a trailing dot, and an
    // extension over 24 characters, which also bounds the copy into lower.
    if (dot <= 0 || dot + 1 >= name.size() || name.size() - dot - 1 > 24)
        return false;
    char lower[25];
    const QByteArrayView ext = name.sliced(dot + 1);
    // Lowers ASCII letters only: "Foo.APP" gives the key "app".
    for (qsizetype i = 0; i < ext.size(); ++i) {
        const char c = ext[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(lower, static_cast<std::size_t>(ext.size()));
    return std::binary_search(kExtensions.begin(), kExtensions.end(), key);
}

bool FileWalker::isPackageName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return isPackageName(QByteArrayView(utf8));
}
