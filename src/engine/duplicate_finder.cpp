// The duplicate finder of ClutterScanner and the hashing it shares with the
// disk hand-off.
#include "engine/clutter_scanner.h"

#include "platform/home_layout.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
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

struct Sha256 {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    Sha256() = default;
    ~Sha256() { EVP_MD_CTX_free(ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool update(const char* data, std::size_t n) { return ok && EVP_DigestUpdate(ctx, data, n) == 1; }
    std::optional<QString> finish()
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!ok || EVP_DigestFinal_ex(ctx, out, &length) != 1)
            return std::nullopt;
        return ClutterScanner::hex(QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length)));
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

std::optional<QString> digestWith(const QString& path, char* buffer)
{
    Fd fd(path);
    struct stat before {};
    if (fd.get() < 0 || ::fstat(fd.get(), &before) != 0)
        return std::nullopt;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 sha;
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, kReadSize);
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

std::optional<QString> sampleWith(const QString& path, qint64 size, char* buffer)
{
    Fd fd(path);
    if (fd.get() < 0 || size < 0)
        return std::nullopt;
    struct Piece {
        qint64 offset;
        qint64 length;
    };
    std::vector<Piece> pieces;
    if (size <= kWholeSampleLimit)
        pieces = {{0, size}};
    else
        pieces = {{0, kWindow}, {size / 2 - kWindow / 2, kWindow}, {size - kWindow, kWindow}};
    Sha256 sha;
    for (const Piece& p : pieces) {
        if (!readFully(fd.get(), buffer, p.length, p.offset) || !sha.update(buffer, static_cast<std::size_t>(p.length)))
            return std::nullopt;
    }
    // A file that is no longer of the size it was grouped by can't be sampled.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_size != size)
        return std::nullopt;
    return sha.finish();
}

// Runs job(i, buffer) for i in [0, count) on up to kMaxThreads threads, each
// with its own read buffer. Jobs write only their own result slot.
void parallelFor(std::size_t count, const std::function<void(std::size_t, char*)>& job)
{
    if (count == 0)
        return;
    const unsigned threads = std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()),
                                                     kMaxThreads, count});
    std::atomic<std::size_t> nextJob{0};
    auto worker = [&] {
        const auto buffer = std::make_unique<char[]>(kReadSize);
        for (std::size_t i = nextJob++; i < count; i = nextJob++)
            job(i, buffer.get());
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
std::vector<Group> split(const std::vector<Group>& groups, const std::vector<QString>& keyOf)
{
    std::vector<Group> out;
    for (const Group& group : groups) {
        QHash<QString, std::size_t> slot;
        std::vector<Group> parts;
        for (int i : group) {
            const QString& key = keyOf[static_cast<std::size_t>(i)];
            if (key.isEmpty())
                continue;
            const auto found = slot.constFind(key);
            if (found == slot.constEnd()) {
                slot.insert(key, parts.size());
                parts.push_back({i});
            } else {
                parts[*found].push_back(i);
            }
        }
        for (Group& part : parts)
            if (part.size() >= 2)
                out.push_back(std::move(part));
    }
    return out;
}

// Every file of the groups, the largest first so the longest jobs start early.
std::vector<int> jobsOf(const std::vector<Group>& groups, const std::vector<qint64>& sizeOf)
{
    std::vector<int> jobs;
    for (const Group& g : groups)
        jobs.insert(jobs.end(), g.begin(), g.end());
    std::stable_sort(jobs.begin(), jobs.end(), [&](int a, int b) {
        return sizeOf[static_cast<std::size_t>(a)] > sizeOf[static_cast<std::size_t>(b)];
    });
    return jobs;
}

} // namespace

QString ClutterScanner::hex(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex());
}

std::optional<QString> ClutterScanner::digest(const QString& path)
{
    const auto buffer = std::make_unique<char[]>(kReadSize);
    return digestWith(path, buffer.get());
}

std::optional<QString> ClutterScanner::sample(const QString& path, qint64 size)
{
    if (size > kWholeSampleLimit)
        return sampleWith(path, size, std::make_unique<char[]>(kWindow).get());
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(std::max<qint64>(size, 1)));
    return sampleWith(path, size, buffer.get());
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
    parallelFor(candidates.size(), [&](std::size_t j, char*) {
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

    // Sample pass: at most three 64 KiB windows per file.
    std::vector<QString> keyOf(n);
    {
        const std::vector<int> jobs = jobsOf(groups, sizeOf);
        parallelFor(jobs.size(), [&](std::size_t j, char* buffer) {
            const auto i = static_cast<std::size_t>(jobs[j]);
            keyOf[i] = sampleWith(files[static_cast<qsizetype>(i)].url, sizeOf[i], buffer).value_or(QString());
        });
        groups = split(groups, keyOf);
    }

    // Hash pass: the whole file. A sample of a file that small already was
    // the hash of the whole file.
    {
        std::vector<int> jobs = jobsOf(groups, sizeOf);
        std::erase_if(jobs, [&](int i) { return sizeOf[static_cast<std::size_t>(i)] <= kWholeSampleLimit; });
        parallelFor(jobs.size(), [&](std::size_t j, char* buffer) {
            const auto i = static_cast<std::size_t>(jobs[j]);
            keyOf[i] = digestWith(files[static_cast<qsizetype>(i)].url, buffer).value_or(QString());
        });
        groups = split(groups, keyOf);
    }

    // Identity pass: hard links and repeated paths are one file.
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
        set.keep = keeper(kept);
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
