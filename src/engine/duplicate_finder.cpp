// The duplicate finder of ClutterScanner and the hashing it shares with the
// disk hand-off.
#include "engine/clutter_scanner.h"

#include "platform/home_layout.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kWindow = 65'536;
constexpr qint64 kWholeSampleLimit = 3 * kWindow;
constexpr std::size_t kReadSize = 1'048'576;
// The duplicate finder runs up to kMaxThreads readers at once; smaller reads
// keep its memory small without slowing it (at least one whole sample fits).
constexpr std::size_t kFinderReadSize = 262'144;
static_assert(kFinderReadSize >= static_cast<std::size_t>(kWholeSampleLimit));
constexpr unsigned kMaxThreads = 8;

// One open file descriptor, closed on scope exit (a failing close is ignored:
// the file was only read).
class Fd {
public:
    explicit Fd(const QString& path)
        : m_fd(path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

using Hash = std::array<unsigned char, 32>;

struct HashHasher {
    std::size_t operator()(const Hash& h) const
    {
        std::size_t out = 0;
        std::memcpy(&out, h.data(), sizeof out);
        return out;
    }
};

QString hexOf(const Hash& h)
{
    return ClutterScanner::hex(QByteArray(reinterpret_cast<const char*>(h.data()), static_cast<qsizetype>(h.size())));
}

struct Sha256 {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    Sha256() = default;
    ~Sha256() { EVP_MD_CTX_free(ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool update(const char* data, std::size_t n) { return ok && EVP_DigestUpdate(ctx, data, n) == 1; }
    std::optional<Hash> finish()
    {
        Hash out{};
        unsigned int length = 0;
        if (!ok || EVP_MD_CTX_get_size(ctx) != static_cast<int>(out.size())
            || EVP_DigestFinal_ex(ctx, out.data(), &length) != 1)
            return std::nullopt;
        return out;
    }
};

// Reads exactly `length` bytes at `offset`, retrying short reads; false on an
// error or an early end of file.
bool readFully(int fd, char* buffer, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, static_cast<std::size_t>(length - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<Hash> digestWith(const QString& path, char* buffer, std::size_t bufferSize)
{
    Fd fd(path);
    struct stat before {};
    if (fd.get() < 0 || ::fstat(fd.get(), &before) != 0)
        return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 sha;
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, bufferSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt; // a damaged file has no digest, never a shorter one
        if (n == 0)
            break;
        if (!sha.update(buffer, static_cast<std::size_t>(n)))
            return std::nullopt;
        total += n;
    }
    // A file written to, replaced or removed while it was read has no digest.
    struct stat after {};
    struct stat now {};
    if (::fstat(fd.get(), &after) != 0 || after.st_size != before.st_size || total != before.st_size
        || after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec
        || ::stat(QFile::encodeName(path).constData(), &now) != 0 || now.st_ino != before.st_ino
        || now.st_dev != before.st_dev)
        return std::nullopt;
    return sha.finish();
}

// `buffer` holds at least min(size, kWholeSampleLimit) bytes.
std::optional<Hash> sampleWith(const QString& path, qint64 size, char* buffer)
{
    Fd fd(path);
    if (fd.get() < 0 || size < 0)
        return std::nullopt;
    struct Piece {
        qint64 offset;
        qint64 length;
    };
    std::array<Piece, 3> pieces{{{0, kWindow}, {size / 2 - kWindow / 2, kWindow}, {size - kWindow, kWindow}}};
    std::size_t count = pieces.size();
    if (size <= kWholeSampleLimit) {
        pieces[0] = {0, size};
        count = 1;
    }
    Sha256 sha;
    for (std::size_t k = 0; k < count; ++k) {
        const Piece& p = pieces[k];
        if (!readFully(fd.get(), buffer, p.length, p.offset) || !sha.update(buffer, static_cast<std::size_t>(p.length)))
            return std::nullopt;
    }
    // A file that is no longer of the size it was grouped by can't be sampled.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_size != size)
        return std::nullopt;
    return sha.finish();
}

unsigned threadCount(std::size_t jobs)
{
    return static_cast<unsigned>(
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), kMaxThreads, std::max<std::size_t>(jobs, 1)}));
}

// Runs job(i) for i in [0, count) on up to kMaxThreads threads. Jobs write
// only their own result slot.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job)
{
    if (count == 0)
        return;
    const unsigned threads = threadCount(count);
    std::atomic<std::size_t> nextJob{0};
    auto worker = [&] {
        for (std::size_t i = nextJob++; i < count; i = nextJob++)
            job(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
}

using Group = std::vector<int>; // indices into the file list, in input order

// Splits each group by key, keeping input order inside a group and the order
// of first appearance between groups; drops groups under two files and the
// group of the empty key (files that could not be read).
std::vector<Group> split(const std::vector<Group>& groups, const std::vector<std::optional<Hash>>& keyOf)
{
    std::vector<Group> out;
    for (const Group& group : groups) {
        std::unordered_map<Hash, std::size_t, HashHasher> slot;
        std::vector<Group> parts;
        for (int i : group) {
            const std::optional<Hash>& key = keyOf[static_cast<std::size_t>(i)];
            if (!key)
                continue;
            const auto [found, fresh] = slot.try_emplace(*key, parts.size());
            if (fresh)
                parts.push_back({i});
            else
                parts[found->second].push_back(i);
        }
        for (Group& part : parts)
            if (part.size() >= 2)
                out.push_back(std::move(part));
    }
    return out;
}


// Samples every file of the size groups, then hashes in full the files whose
// samples agree with another's, on several threads. A size group's full
// hashes are queued as soon as its last sample is in, and the biggest files
// go first, so one long file never waits behind thousands of small ones.
// Each file's result lands in its own slot, so the grouping that follows
// does not depend on the order the threads finished in.
class Hashing {
public:
    std::vector<std::optional<Hash>> sampleOf;
    std::vector<std::optional<Hash>> digestOf;

    Hashing(const QList<LooseFile>& files, const std::vector<qint64>& sizeOf, const std::vector<Group>& groups)
        : sampleOf(sizeOf.size()), digestOf(sizeOf.size()), m_files(files), m_sizeOf(sizeOf), m_groups(groups),
          m_samplesLeft(groups.size())
    {
    }

    void run()
    {
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            m_samplesLeft[g] = m_groups[g].size();
            for (int i : m_groups[g])
                m_queue.push({m_sizeOf[static_cast<std::size_t>(i)], i, g, false});
        }
        m_outstanding = m_queue.size();
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threadCount(m_queue.size()); ++t)
            pool.emplace_back([this] { work(); });
        work();
        for (std::thread& t : pool)
            t.join();
    }

private:
    struct Job {
        qint64 size;
        int file;
        std::size_t group;
        bool whole;
        bool operator<(const Job& other) const { return size < other.size; }
    };

    void work()
    {
        const auto buffer = std::make_unique<char[]>(kFinderReadSize);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_outstanding == 0; });
            if (m_queue.empty())
                return;
            const Job job = m_queue.top();
            m_queue.pop();
            lock.unlock();
            const QString& path = m_files[job.file].url;
            const auto slot = static_cast<std::size_t>(job.file);
            if (job.whole)
                digestOf[slot] = digestWith(path, buffer.get(), kFinderReadSize);
            else
                sampleOf[slot] = sampleWith(path, job.size, buffer.get());
            lock.lock();
            if (!job.whole && --m_samplesLeft[job.group] == 0)
                queueWholeHashes(job.group);
            if (--m_outstanding == 0 || !m_queue.empty())
                m_ready.notify_all();
        }
    }

    // Called with the lock held, once every sample of the group is in.
    void queueWholeHashes(std::size_t group)
    {
        for (const Group& part : split({m_groups[group]}, sampleOf)) {
            for (int i : part) {
                const auto slot = static_cast<std::size_t>(i);
                // A sample of a file that small already was the hash of the whole file.
                if (m_sizeOf[slot] <= kWholeSampleLimit) {
                    digestOf[slot] = sampleOf[slot];
                } else {
                    m_queue.push({m_sizeOf[slot], i, group, true});
                    ++m_outstanding;
                }
            }
        }
    }

    const QList<LooseFile>& m_files;
    const std::vector<qint64>& m_sizeOf;
    const std::vector<Group>& m_groups;
    std::vector<std::size_t> m_samplesLeft;
    std::priority_queue<Job> m_queue;
    std::size_t m_outstanding = 0;
    std::mutex m_mutex;
    std::condition_variable m_ready;
};

} // namespace

QString ClutterScanner::hex(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex());
}

std::optional<QString> ClutterScanner::digest(const QString& path)
{
    const auto buffer = std::make_unique<char[]>(kReadSize);
    const auto hash = digestWith(path, buffer.get(), kReadSize);
    return hash ? std::optional(hexOf(*hash)) : std::nullopt;
}

std::optional<QString> ClutterScanner::sample(const QString& path, qint64 size)
{
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(std::clamp<qint64>(size, 1, kWholeSampleLimit)));
    const auto hash = sampleWith(path, size, buffer.get());
    return hash ? std::optional(hexOf(*hash)) : std::nullopt;
}

QList<DuplicateSet> ClutterScanner::duplicates(const QList<LooseFile>& files, qint64 minBytes)
{
    const std::size_t n = static_cast<std::size_t>(files.size());
    std::vector<int> candidates;
    for (std::size_t i = 0; i < n; ++i)
        if (files[static_cast<qsizetype>(i)].bytes >= minBytes)
            candidates.push_back(static_cast<int>(i));

    // Size pass: logical sizes, read on several threads.
    std::vector<qint64> sizeOf(n, 0);
    parallelFor(candidates.size(), [&](std::size_t j) {
        const auto i = static_cast<std::size_t>(candidates[j]);
        sizeOf[i] = realSize(files[static_cast<qsizetype>(i)].url);
    });
    std::vector<Group> groups;
    {
        std::unordered_map<qint64, std::size_t> slot;
        for (int i : candidates) {
            const qint64 size = sizeOf[static_cast<std::size_t>(i)];
            if (size < 1)
                continue;
            const auto [it, fresh] = slot.try_emplace(size, groups.size());
            if (fresh)
                groups.push_back({});
            groups[it->second].push_back(i);
        }
        std::erase_if(groups, [](const Group& g) { return g.size() < 2; });
    }

    // Sample pass (at most three 64 KiB windows per file), then hash pass
    // (the whole file) inside each sample group.
    {
        Hashing hashing(files, sizeOf, groups);
        hashing.run();
        groups = split(split(groups, hashing.sampleOf), hashing.digestOf);
    }

    // Identity pass: hard links and repeated paths are one file.
    const QString downloads = HomeLayout::resolve(QStringLiteral("Downloads"));
    QList<DuplicateSet> sets;
    for (const Group& group : groups) {
        QSet<QString> seen;
        QList<LooseFile> kept;
        for (int i : group) {
            const LooseFile& f = files[i];
            struct stat st {};
            const QString identity = ::stat(QFile::encodeName(f.url).constData(), &st) == 0
                ? QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino)
                : QStringLiteral("path:") + f.url;
            if (!seen.contains(identity)) {
                seen.insert(identity);
                kept.append(f);
            }
        }
        if (kept.size() < 2)
            continue;
        DuplicateSet set;
        set.keep = keeper(kept, downloads);
        for (const LooseFile& f : kept)
            set.files << f.url;
        std::sort(set.files.begin(), set.files.end());
        set.bytesEach = kept.first().bytes;
        sets.append(set);
    }
    std::stable_sort(sets.begin(), sets.end(), [](const DuplicateSet& a, const DuplicateSet& b) {
        return a.bytesEach * (a.files.size() - 1) > b.bytesEach * (b.files.size() - 1);
    });
    return sets;
}

QString ClutterScanner::keeper(const QList<LooseFile>& files)
{
    return keeper(files, HomeLayout::resolve(QStringLiteral("Downloads")));
}

QString ClutterScanner::keeper(const QList<LooseFile>& files, const QString& downloadsFolder)
{
    if (files.isEmpty())
        return {};
    const LooseFile* best = &files.first();
    for (qsizetype i = 1; i < files.size(); ++i) {
        const LooseFile& f = files[i];
        const bool bestIn = isWithin(best->url, downloadsFolder);
        const bool fileIn = isWithin(f.url, downloadsFolder);
        if (bestIn != fileIn) {
            if (bestIn)
                best = &f;
            continue;
        }
        // A missing date counts as the distant future.
        if (f.added && (!best->added || *f.added < *best->added))
            best = &f;
    }
    return best->url;
}
