#include "inspection/diskmap/map_walk.h"

#include "inspection/diskmap/disk_node.h"

#include "platform/fan_out.h"
#include "platform/file_walker.h"
#include "platform/folder_entries.h"
#include "platform/io_priority.h"
#include "platform/unique_fd.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr int kMinWorkers = 8;
constexpr size_t kDirentBuffer = 32 * 1024;
constexpr char kIgnoredName[] = ".DS_Store";

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const
    {
        return std::hash<ino_t>()(id.inode) ^ (std::hash<dev_t>()(id.device) * 0x9e3779b97f4a7c15ULL);
    }
};

// One unit of work: the folder `name` inside `parent` (the root itself when
// parent is null). A listing job lists `entry` with `depth` levels left; a
// sum job adds that folder's files to `entry`, a folder cut off by the depth
// limit, and makes a job of each sub-folder.
struct Job {
    MapWalk::Entry* entry = nullptr;
    // The open parent folder, closed when the last job that opens below it is done.
    std::shared_ptr<UniqueFd> parent;
    std::string name;
    int depth = 0;
    bool listing = false;
    bool subtreeTop = false; // the cut-off folder itself, not one below it
};

enum class Opened { Folder, OtherDevice, Gone, Unreadable };

class Run {
public:
    Run(int rootFd, dev_t rootDevice, const MapWalk::Progress& progress, std::stop_token stop)
        : m_rootFd(rootFd), m_rootDevice(rootDevice), m_progress(progress), m_stop(std::move(stop))
    {
    }

    void push(Job job)
    {
        {
            const std::lock_guard guard(m_mutex);
            m_shared.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // Runs jobs until none is queued and none is running. Each worker goes
    // depth first through its own stack and hands its oldest (shallowest,
    // so largest) jobs to the shared queue only while another worker idles.
    // Once a stop is requested, or a worker threw, jobs are dropped unrun.
    void work()
    {
        std::vector<Job> local;
        while (true) {
            {
                std::unique_lock lock(m_mutex);
                ++m_idle;
                m_wake.wait(lock, [this] { return !m_shared.empty() || m_running == 0 || m_abandoned; });
                --m_idle;
                if (m_shared.empty() || m_abandoned)
                    return;
                local.push_back(std::move(m_shared.back()));
                m_shared.pop_back();
                ++m_running;
            }
            try {
                runLocal(local);
            } catch (...) {
                // The others would wait for this worker's jobs for ever.
                {
                    const std::lock_guard guard(m_mutex);
                    m_abandoned = true;
                }
                m_wake.notify_all();
                throw;
            }
            bool finished = false;
            {
                const std::lock_guard guard(m_mutex);
                finished = --m_running == 0 && m_shared.empty();
            }
            if (finished)
                m_wake.notify_all();
        }
    }

private:
    void runLocal(std::vector<Job>& local)
    {
        while (!local.empty()) {
            if (m_stop.stop_requested()) {
                local.clear();
                return;
            }
            Job job = std::move(local.back());
            local.pop_back();
            if (job.listing)
                list(job, local);
            else
                sum(job, local);
            if (local.size() > 1 && m_idle.load(std::memory_order_relaxed) > 0)
                share(local);
        }
    }

    // Opens one folder without following a symbolic link and without
    // crossing into another mount (bind mounts of the same disk included,
    // where the kernel can tell), then checks its device.
    Opened open(const Job& job, int& fd)
    {
        const int at = job.parent ? job.parent->get() : m_rootFd;
        const char* name = job.parent ? job.name.c_str() : ".";
        fd = -1;
        if (m_openat2.load(std::memory_order_relaxed)) {
            open_how how {};
            how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
            how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
            fd = static_cast<int>(::syscall(SYS_openat2, at, name, &how, sizeof how));
            if (fd < 0 && (errno == ENOSYS || errno == EPERM))
                m_openat2.store(false, std::memory_order_relaxed);
        }
        if (fd < 0 && !m_openat2.load(std::memory_order_relaxed))
            fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            switch (errno) {
            case EXDEV: return Opened::OtherDevice;
            case ENOENT:
            case ENOTDIR: return Opened::Gone;
            default: return Opened::Unreadable;
            }
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != m_rootDevice) {
            ::close(fd);
            fd = -1;
            return Opened::OtherDevice;
        }
        return Opened::Folder;
    }

    // Every entry of an open folder but "." and "..", with its type when the
    // file system gives one (DT_UNKNOWN otherwise). The folder's descriptor
    // stays open while jobs below it wait, so each open resolves one name.
    template<typename Visit>
    void readEntries(int fd, Visit&& visit)
    {
        forEachFolderEntry<kDirentBuffer>(fd, visit, [this] { return !m_stop.stop_requested(); });
    }

    // The allocated bytes a regular file adds to this run: 0 for another
    // device, and for a hard-linked file already counted anywhere in the run.
    qint64 fileBytes(const struct stat& st)
    {
        if (st.st_dev != m_rootDevice)
            return 0;
        if (st.st_nlink >= 2) {
            const std::lock_guard guard(m_linksMutex);
            if (!m_linked.insert(FileId{st.st_dev, st.st_ino}).second)
                return 0;
        }
        return static_cast<qint64>(st.st_blocks) * 512;
    }

    void list(const Job& job, std::vector<Job>& local)
    {
        MapWalk::Entry& entry = *job.entry;
        int fd = -1;
        switch (open(job, fd)) {
        case Opened::OtherDevice:
            entry.isFolder = false;
            return;
        case Opened::Gone:
            entry.gone = true;
            return;
        case Opened::Unreadable:
            entry.listed = true; // a folder of 0 bytes with no children
            if (m_progress)
                m_progress(entry.name);
            return;
        case Opened::Folder:
            break;
        }
        const auto folder = std::make_shared<UniqueFd>(fd);
        entry.listed = true;
        if (m_progress)
            m_progress(entry.name);

        std::vector<std::string> names;
        readEntries(fd, [&](const char* name, unsigned char) {
            if (std::strcmp(name, kIgnoredName) != 0)
                names.emplace_back(name);
        });
        std::sort(names.begin(), names.end());

        std::vector<Job> listings;
        std::vector<std::pair<off_t, Job>> subtrees;
        entry.children.reserve(names.size());
        for (std::string& raw : names) {
            struct stat st {};
            if (::fstatat(fd, raw.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                continue; // removed since the listing
            auto child = std::make_unique<MapWalk::Entry>();
            // The folder below is opened by these bytes, never by the name.
            child->name = QString::fromUtf8(raw);
            child->invalidName = entry.invalidName || !FileWalker::isValidName(raw);
            if (!child->invalidName)
                child->path = entry.path.endsWith(QLatin1Char('/')) ? QString(entry.path + child->name)
                                                                    : QString(entry.path + QLatin1Char('/') + child->name);
            if (st.st_mode == 0 || S_ISLNK(st.st_mode)) {
                // unreadable, or a link: a leaf of 0 bytes
            } else if (S_ISDIR(st.st_mode)) {
                if (st.st_dev == m_rootDevice) {
                    child->isFolder = true;
                    Job next{child.get(), folder, std::move(raw), job.depth - 1, job.depth > 1, true};
                    if (next.listing)
                        listings.push_back(std::move(next));
                    else
                        subtrees.emplace_back(st.st_size, std::move(next));
                }
            } else {
                child->bytes.store(fileBytes(st), std::memory_order_relaxed);
            }
            entry.children.push_back(std::move(child));
        }

        // A folder's own size grows with its entries: the biggest subtrees go
        // on top of the stack so they start first, under the listings, which
        // find the rest of the work.
        std::stable_sort(subtrees.begin(), subtrees.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& subtree : subtrees)
            local.push_back(std::move(subtree.second));
        for (auto it = listings.rbegin(); it != listings.rend(); ++it)
            local.push_back(std::move(*it));
    }

    void sum(const Job& job, std::vector<Job>& local)
    {
        int fd = -1;
        const Opened opened = open(job, fd);
        if (opened != Opened::Folder) {
            if (job.subtreeTop && opened == Opened::OtherDevice)
                job.entry->isFolder = false;
            else if (job.subtreeTop && opened == Opened::Gone)
                job.entry->gone = true;
            return;
        }
        const auto folder = std::make_shared<UniqueFd>(fd);
        qint64 total = 0;
        readEntries(fd, [&](const char* name, unsigned char type) {
            if (type == DT_DIR) {
                local.push_back({job.entry, folder, name, 0, false, false});
                return;
            }
            if (type != DT_REG && type != DT_UNKNOWN)
                return; // links and special files take no blocks of their own here
            struct stat st {};
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            if (S_ISREG(st.st_mode))
                total += fileBytes(st);
            else if (S_ISDIR(st.st_mode))
                local.push_back({job.entry, folder, name, 0, false, false});
        });
        if (total)
            job.entry->bytes.fetch_add(total, std::memory_order_relaxed);
    }

    // Hands the oldest jobs of a worker's stack, all but one, to idle workers.
    void share(std::vector<Job>& local)
    {
        const auto give = std::min<size_t>(static_cast<size_t>(m_idle.load(std::memory_order_relaxed)),
                                           local.size() - 1);
        if (give == 0)
            return;
        {
            const std::lock_guard guard(m_mutex);
            for (size_t i = 0; i < give; ++i)
                m_shared.push_back(std::move(local[i]));
        }
        local.erase(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(give));
        if (give == 1)
            m_wake.notify_one();
        else
            m_wake.notify_all();
    }

    const int m_rootFd;
    const dev_t m_rootDevice;
    const MapWalk::Progress& m_progress;
    const std::stop_token m_stop;
    std::atomic<bool> m_openat2{true};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job> m_shared;
    std::atomic<int> m_idle = 0;
    int m_running = 0;
    bool m_abandoned = false;

    std::mutex m_linksMutex;
    std::unordered_set<FileId, FileIdHash> m_linked;
};

void runWorkers(Run& run, const std::stop_token& stop)
{
    // Each index is one worker; it runs until the run has no job left.
    const int workers = MapWalk::workerCount();
    FanOut::parallelFor(
        static_cast<size_t>(workers),
        [&run](size_t) {
            const IoPriorityScope lowered;
            run.work();
        },
        stop, workers);
}

} // namespace

int MapWalk::workerCount()
{
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), kMinWorkers);
}

std::unique_ptr<MapWalk::Entry> MapWalk::measure(const QString& path, int depth, const Progress& progress,
                                                 const std::stop_token& stop)
{
    auto root = std::make_unique<Entry>();
    root->path = path;
    root->name = DiskNode::displayName(path);
    const QByteArray native = QFile::encodeName(path);

    struct stat st {};
    if (path.isEmpty() || ::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return root;
    if (!S_ISDIR(st.st_mode)) {
        root->bytes = static_cast<qint64>(st.st_blocks) * 512;
        return root;
    }
    root->isFolder = true;
    const int rootFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    struct stat opened {};
    if (rootFd < 0 || ::fstat(rootFd, &opened) != 0) {
        if (rootFd >= 0)
            ::close(rootFd);
        if (depth >= 1) {
            root->listed = true;
            if (progress)
                progress(root->name);
        }
        return root;
    }

    const UniqueFd rootFolder(rootFd); // closed even when a worker threw
    Run run(rootFd, opened.st_dev, progress, stop);
    run.push(Job{root.get(), nullptr, {}, depth, depth >= 1, true});
    runWorkers(run, stop);
    return root;
}
