// The duplicate finder of ClutterScanner and the hashing it shares with the
// disk hand-off.
#include "engine/clutter/clutter_scanner.h"

#include "platform/fan_out.h"
#include "platform/home_layout.h"
#include "platform/unique_fd.h"
#include "platform/user_file.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <stop_token>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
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
// Up to this many files of one size whose samples agree are compared side by
// side, each in its share of one read buffer (more are hashed).
constexpr std::size_t kCompareAtOnce = 8;
static_assert(kFinderReadSize >= static_cast<std::size_t>(kWholeSampleLimit));
static_assert(kFinderReadSize / kCompareAtOnce >= 4096);

// Opens a file to read it, leaving its access time as it was; an empty path
// opens nothing.
UniqueFd openToRead(const QString& path)
{
    return UserFile::open(path);
}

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

// Whether the open file and the file at `path` are still what fstat saw
// before reading: same file, same length, same modification time.
bool unchanged(int fd, const QString& path, const struct stat& before)
{
    struct stat after {};
    struct stat now {};
    return ::fstat(fd, &after) == 0 && after.st_size == before.st_size
        && after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec
        && ::stat(QFile::encodeName(path).constData(), &now) == 0 && now.st_ino == before.st_ino
        && now.st_dev == before.st_dev;
}

std::optional<Hash> digestWith(const QString& path, char* buffer, std::size_t bufferSize,
                               const std::stop_token& stop = {})
{
    const UniqueFd fd = openToRead(path);
    struct stat before {};
    if (fd.get() < 0 || ::fstat(fd.get(), &before) != 0)
        return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 sha;
    qint64 total = 0;
    for (;;) {
        if (stop.stop_requested())
            return std::nullopt;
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
    if (total != before.st_size || !unchanged(fd.get(), path, before))
        return std::nullopt;
    return sha.finish();
}

// Partitions files of one logical size by their whole contents, reading them
// side by side in windows and comparing the bytes: as exact as a hash and
// several times cheaper. Answers each file's class (-1 for a file that could
// not be read in full or changed meanwhile); the classes are numbered in the
// order of their first file.
std::vector<int> compareContents(const QStringList& paths, qint64 size, char* buffer, std::size_t bufferSize,
                                 const std::stop_token& stop)
{
    const std::size_t n = static_cast<std::size_t>(paths.size());
    std::vector<UniqueFd> fds;
    std::vector<struct stat> before(n);
    std::vector<int> classOf(n, 0);
    for (std::size_t f = 0; f < n; ++f) {
        fds.push_back(openToRead(paths[static_cast<qsizetype>(f)]));
        const int fd = fds.back().get();
        if (fd < 0 || ::fstat(fd, &before[f]) != 0 || before[f].st_size != size)
            classOf[f] = -1;
        else
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    const std::size_t share = bufferSize / n / 4096 * 4096;
    auto window = [&](std::size_t f) { return buffer + f * share; };
    for (qint64 offset = 0; offset < size; offset += static_cast<qint64>(share)) {
        if (stop.stop_requested())
            return std::vector<int>(n, -1);
        const qint64 length = std::min<qint64>(static_cast<qint64>(share), size - offset);
        for (std::size_t f = 0; f < n; ++f)
            if (classOf[f] >= 0 && !readFully(fds[f].get(), window(f), length, offset))
                classOf[f] = -1;
        // Split every class by this window: a file joins the first earlier
        // file of its old class whose window matches, else starts a class of
        // its own. A class is named by its first file.
        std::vector<int> next(n, -1);
        bool shared = false;
        for (std::size_t f = 0; f < n; ++f) {
            if (classOf[f] < 0)
                continue;
            next[f] = static_cast<int>(f);
            for (std::size_t r = 0; r < f; ++r) {
                if (next[r] == static_cast<int>(r) && classOf[r] == classOf[f]
                    && std::memcmp(window(r), window(f), static_cast<std::size_t>(length)) == 0) {
                    next[f] = static_cast<int>(r);
                    shared = true;
                    break;
                }
            }
        }
        classOf = std::move(next);
        if (!shared)
            break; // every file stands alone: nothing more to learn
    }
    for (std::size_t f = 0; f < n; ++f)
        if (classOf[f] >= 0 && !unchanged(fds[f].get(), paths[static_cast<qsizetype>(f)], before[f]))
            classOf[f] = -1;
    return classOf;
}

// `buffer` holds at least min(size, kWholeSampleLimit) bytes.
std::optional<Hash> sampleWith(const QString& path, qint64 size, char* buffer)
{
    const UniqueFd fd = openToRead(path);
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

// Samples every file of the size groups, then reads in full the files whose
// samples agree with another's, on several threads: a few such files are
// compared side by side, many are hashed. A size group's whole-content work
// is queued as soon as its last sample is in, and the biggest files go
// first, so one long file never waits behind thousands of small ones.
// Each file's result lands in its own slot, so the grouping that follows
// does not depend on the order the threads finished in.
class Hashing {
public:
    std::vector<std::optional<Hash>> sampleOf;
    std::vector<std::optional<Hash>> digestOf;

    Hashing(const QList<LooseFile>& files, const std::vector<qint64>& sizeOf, const std::vector<Group>& groups,
            std::stop_token stop)
        : sampleOf(sizeOf.size()), digestOf(sizeOf.size()), m_files(files), m_sizeOf(sizeOf), m_groups(groups),
          m_samplesLeft(groups.size()), m_stop(std::move(stop))
    {
    }

    void run()
    {
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            const qint64 size = m_sizeOf[static_cast<std::size_t>(m_groups[g].front())];
            // A few small files are compared whole at once: their sample
            // would be the whole file anyway.
            if (size <= kWholeSampleLimit && m_groups[g].size() <= kCompareAtOnce) {
                m_queue.push({size, Kind::Compare, -1, g, m_parts.size()});
                m_parts.push_back(m_groups[g]);
                continue;
            }
            m_samplesLeft[g] = m_groups[g].size();
            for (int i : m_groups[g])
                m_queue.push({size, Kind::Sample, i, g, 0});
        }
        m_outstanding = m_queue.size();
        // One reader per thread, each taking jobs from the shared queue.
        const int readers = static_cast<int>(std::min<std::size_t>(
            static_cast<std::size_t>(FanOut::defaultThreads()), std::max<std::size_t>(m_queue.size(), 1)));
        FanOut::parallelFor(static_cast<std::size_t>(readers), [this](std::size_t) { work(); }, m_stop, readers);
    }

private:
    enum class Kind { Sample, Digest, Compare };
    struct Job {
        qint64 size;
        Kind kind;
        int file;          // Sample, Digest
        std::size_t group; // Sample
        std::size_t part;  // Compare: index into m_parts
        bool operator<(const Job& other) const { return size < other.size; }
    };

    void work()
    {
        const auto buffer = std::make_unique<char[]>(kFinderReadSize);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, m_stop, [this] { return !m_queue.empty() || m_outstanding == 0 || m_abandoned; });
            if (m_queue.empty() || m_abandoned || m_stop.stop_requested())
                return;
            const Job job = m_queue.top();
            m_queue.pop();
            const Group part = job.kind == Kind::Compare ? m_parts[job.part] : Group();
            lock.unlock();
            try {
                run(job, part, buffer.get());
            } catch (...) {
                // The other readers would wait for this job for ever.
                lock.lock();
                m_abandoned = true;
                m_ready.notify_all();
                throw;
            }
            lock.lock();
            if (job.kind == Kind::Sample && --m_samplesLeft[job.group] == 0)
                queueWholeContents(job.group);
            if (--m_outstanding == 0 || !m_queue.empty())
                m_ready.notify_all();
        }
    }

    void run(const Job& job, const Group& part, char* buffer)
    {
        const auto slot = static_cast<std::size_t>(job.file);
        switch (job.kind) {
        case Kind::Sample:
            sampleOf[slot] = sampleWith(m_files[job.file].url, job.size, buffer);
            break;
        case Kind::Digest:
            digestOf[slot] = digestWith(m_files[job.file].url, buffer, kFinderReadSize, m_stop);
            break;
        case Kind::Compare:
            compare(part, buffer);
            break;
        }
    }

    // Files of one size (and one sample, for big ones), told apart by their
    // whole contents. Each class gets a key of its own, distinct within the
    // part; for small files it stands for the sample too.
    void compare(const Group& part, char* buffer)
    {
        QStringList paths;
        for (int i : part)
            paths << m_files[i].url;
        const qint64 size = m_sizeOf[static_cast<std::size_t>(part.front())];
        const std::vector<int> classes = compareContents(paths, size, buffer, kFinderReadSize, m_stop);
        for (std::size_t k = 0; k < part.size(); ++k) {
            std::optional<Hash> key;
            if (classes[k] >= 0) {
                key = Hash{};
                const quint32 name = static_cast<quint32>(classes[k]) + 1;
                std::memcpy(key->data(), &name, sizeof name);
            }
            const auto slot = static_cast<std::size_t>(part[k]);
            digestOf[slot] = key;
            if (size <= kWholeSampleLimit)
                sampleOf[slot] = key;
        }
    }

    // Called with the lock held, once every sample of the group is in.
    void queueWholeContents(std::size_t group)
    {
        for (Group& part : split({m_groups[group]}, sampleOf)) {
            const qint64 size = m_sizeOf[static_cast<std::size_t>(part.front())];
            if (size <= kWholeSampleLimit) {
                // A sample of a file that small already was the hash of the whole file.
                for (int i : part)
                    digestOf[static_cast<std::size_t>(i)] = sampleOf[static_cast<std::size_t>(i)];
            } else if (part.size() <= kCompareAtOnce) {
                m_queue.push({size, Kind::Compare, -1, group, m_parts.size()});
                m_parts.push_back(std::move(part));
                ++m_outstanding;
            } else {
                for (int i : part) {
                    m_queue.push({size, Kind::Digest, i, group, 0});
                    ++m_outstanding;
                }
            }
        }
    }

    const QList<LooseFile>& m_files;
    const std::vector<qint64>& m_sizeOf;
    const std::vector<Group>& m_groups;
    std::vector<std::size_t> m_samplesLeft;
    std::vector<Group> m_parts;
    std::priority_queue<Job> m_queue;
    std::size_t m_outstanding = 0;
    bool m_abandoned = false;
    std::stop_token m_stop;
    std::mutex m_mutex;
    std::condition_variable_any m_ready;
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

QList<DuplicateSet> ClutterScanner::duplicates(const QList<LooseFile>& files, qint64 minBytes,
                                               const std::stop_token& stop)
{
    const std::size_t n = static_cast<std::size_t>(files.size());
    std::vector<int> candidates;
    for (std::size_t i = 0; i < n; ++i)
        if (files[static_cast<qsizetype>(i)].bytes >= minBytes)
            candidates.push_back(static_cast<int>(i));

    // Size pass: logical sizes, read on several threads.
    std::vector<qint64> sizeOf(n, 0);
    FanOut::parallelFor(
        candidates.size(),
        [&](std::size_t j) {
            const auto i = static_cast<std::size_t>(candidates[j]);
            sizeOf[i] = realSize(files[static_cast<qsizetype>(i)].url);
        },
        stop);
    if (stop.stop_requested())
        return {};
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
        Hashing hashing(files, sizeOf, groups, stop);
        hashing.run();
        if (stop.stop_requested())
            return {};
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
