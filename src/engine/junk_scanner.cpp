/*
 * Sizes every path the given places locate, on a bounded set of worker threads at lowered disk and
 * CPU priority, and marks the ones a running app or open file holds. scan builds the work list,
 * then starts window() workers that pull indexes from a shared atomic counter and put each result
 * into an Inbox. The calling thread takes exactly one result per item to report progress, then
 * joins the workers and sorts by size. The running apps and open files are read once per scan and
 * shared by all workers.
 */
#include "engine/junk_scanner.h"

#include "engine/disk_usage.h"
#include "platform/io_priority.h"
#include "platform/running_apps.h"

#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

namespace {

// At least this many workers run whatever cores says, as long as there are that many items.
constexpr int kMinimumWindow = 8;

struct Pair {
    const Place* place;
    QString path;
};

// The lowered I/O priority covers only the size measurement, not the in-use checks. place.busy is
// asked only when held found nothing. A size below one byte yields absent, which still counts as
// one finished item.
std::optional<Finding> measure(const Pair& pair, const JunkScanner::Running& running)
{
    qint64 bytes = 0;
    {
        IoPriorityScope lowered;
        bytes = DiskUsage::size(pair.path);
    }
    const Place& place = *pair.place;
    bool inUse = JunkScanner::held(place, pair.path, running);
    if (!inUse && place.busy)
        inUse = place.busy(pair.path);
    if (bytes < 1)
        return std::nullopt;
    return Finding{pair.path, place, bytes, inUse};
}

// Results handed from the workers to the scan's thread in completion order.
class Inbox {
public:
    // Each put wakes one waiter, and scan is the only taker.
    void put(std::optional<Finding> result)
    {
        QMutexLocker lock(&m_mutex);
        m_results.push_back(std::move(result));
        m_ready.wakeOne();
    }
    // Waits in a loop until a result exists. An empty optional is an ordinary result, not an end
    // marker.
    std::optional<Finding> take()
    {
        QMutexLocker lock(&m_mutex);
        while (m_results.empty())
            m_ready.wait(&m_mutex);
        std::optional<Finding> result = std::move(m_results.front());
        m_results.pop_front();
        return result;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_ready;
    std::deque<std::optional<Finding>> m_results;
};

} // namespace

// Example: 5 items on 4 cores give min(5, max(4, 8)) = 5 workers; 100 items on 12 cores give 12.
int JunkScanner::window(int total, int cores)
{
    return std::min(total, std::max(cores, kMinimumWindow));
}

QList<Finding> JunkScanner::scan(const QList<Place>& places, const Progress& progress, int cores)
{
    const Running running = readRunning();

    std::vector<Pair> work;
    for (const Place& place : places) {
        if (!place.locate)
            continue;
        for (const QString& path : place.locate())
            work.push_back({&place, path});
    }
    // With nothing located, no thread starts and progress is never called.
    if (work.empty())
        return {};

    const int total = static_cast<int>(work.size());
    const int width = window(total, cores);

    // `width` workers each take the next unstarted item when they finish one,
    // so at most `width` measurements run at once and one starts as one ends,
    // in work-list order.
    std::atomic<int> next{0};
    Inbox inbox;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(width));
    for (int w = 0; w < width; ++w) {
        // Captures by reference: work, running, next and inbox must outlive the workers, and the
        // joins below come before scan returns.
        workers.emplace_back([&] {
            ThreadPriority::lowerCpu();
            // fetch_add hands out each index once; a worker stops at its first index at or past
            // total.
            for (int i = next.fetch_add(1); i < total; i = next.fetch_add(1))
                inbox.put(measure(work[static_cast<size_t>(i)], running));
        });
    }

    QList<Finding> findings;
    // Exactly total takes are made, so this loop ends only after every item has been put. Progress
    // runs from 1/total up to 1.0.
    for (int done = 1; done <= total; ++done) {
        if (std::optional<Finding> finding = inbox.take())
            findings.append(std::move(*finding));
        if (progress)
            progress(static_cast<double>(done) / static_cast<double>(total));
    }
    for (std::thread& worker : workers)
        worker.join();

    // Largest first; stable_sort keeps completion order among equal sizes.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.bytes > b.bytes; });
    return findings;
}

// A folder name matches through the alias table (Google to com.google.Chrome), or by equalling an
// id, or by starting with it followed by a dot: com.app.Foo.helper matches com.app.Foo,
// com.app.Foobar does not. Empty ids match nothing.
bool JunkScanner::inUse(const QString& path, const QSet<QString>& running)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const auto alias = aliases().constFind(name);
    if (alias != aliases().constEnd() && running.contains(*alias))
        return true;
    for (const QString& id : running) {
        if (id.isEmpty())
            continue;
        if (name == id || (name.size() > id.size() && name.startsWith(id) && name[id.size()] == QLatin1Char('.')))
            return true;
    }
    return false;
}

JunkScanner::Running JunkScanner::readRunning()
{
    return {RunningApps::ids(), OpenFiles::read()};
}

// Caches and logs are held by a matching running app or by running.files.holds; tool-caches only
// by running.files.holds; any other place is never held here.
bool JunkScanner::held(const Place& place, const QString& path, const Running& running)
{
    const bool cacheOrLog = place.group == Place::Group::Caches || place.group == Place::Group::Logs;
    if (cacheOrLog && inUse(path, running.apps))
        return true;
    return (cacheOrLog || place.id == QLatin1String("tool-caches")) && running.files.holds(path);
}

const QHash<QString, QString>& JunkScanner::aliases()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Google"), QStringLiteral("com.google.Chrome")},
        {QStringLiteral("Spotify"), QStringLiteral("com.spotify.client")},
        {QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox")},
        {QStringLiteral("Mozilla"), QStringLiteral("org.mozilla.firefox")},
        {QStringLiteral("BraveSoftware"), QStringLiteral("com.brave.Browser")},
        {QStringLiteral("Microsoft Edge"), QStringLiteral("com.microsoft.edgemac")},
        {QStringLiteral("Slack"), QStringLiteral("com.tinyspeck.slackmacgap")},
        {QStringLiteral("Code"), QStringLiteral("com.microsoft.VSCode")},
        {QStringLiteral("discord"), QStringLiteral("com.hnc.Discord")},
        {QStringLiteral("zoom.us"), QStringLiteral("us.zoom.xos")},
        {QStringLiteral("WhatsApp"), QStringLiteral("net.whatsapp.WhatsApp")},
    };
    return table;
}
