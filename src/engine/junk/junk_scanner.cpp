/*
 * Scans in two phases. First, each place's locate runs in order on the calling thread and builds
 * one work list of place–path pairs. Then FanOut::parallelFor measures those pairs at lowered disk
 * priority, and each measurement writes its own slot. Running apps and open files are read once
 * before locating and shared by every in-use test, the same inUseNow test a later move repeats.
 * Progress is counted under a mutex; afterwards empty slots are dropped and the rest sorted
 * largest first.
 */
#include "engine/junk/junk_scanner.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/text.h"
#include "platform/fan_out.h"
#include "platform/io_priority.h"
#include "platform/running_apps.h"

#include <QtCore/QMutex>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The floor on concurrent measurements, even on machines with fewer cores.
constexpr int kMinimumWindow = 8;

// One unit of work; place points into the caller's places list, which lives for the whole scan
// call.
struct Pair {
    const Place* place;
    QString path;
};

std::optional<Finding> measure(const Pair& pair, const JunkScanner::Running& running, const std::stop_token& stop)
{
    qint64 bytes = 0;
    {
        // Lowers I/O priority only for the size walk; the scope ends before the in-use test and
        // the naming.
        IoPriorityScope lowered;
        bytes = DiskUsage::size(pair.path, stop);
    }
    // An item measuring under one byte yields no finding, which keeps every returned finding at
    // least 1 byte.
    if (bytes < 1)
        return std::nullopt;
    const Place& place = *pair.place;
    const bool inUse = JunkScanner::inUseNow(place, pair.path, running);
    // Named here, where reading labels and launcher entries costs no frame.
    return Finding{pair.path, place, bytes, inUse, Finding::nameOf(pair.path, place)};
}

} // namespace

int JunkScanner::window(int total, int cores)
{
    // Example: 100 items on 4 cores run 8 at once, and on 16 cores run 16; 3 items run 3 whatever
    // the cores.
    return std::min(total, std::max(cores, kMinimumWindow));
}

QList<Finding> JunkScanner::scan(const QList<Place>& places, const Progress& progress, const std::stop_token& stop,
                                 int cores)
{
    // Read before locating, so every item is judged against the same snapshot.
    const Running running = readRunning();

    std::vector<Pair> work;
    for (const Place& place : places) {
        // A place without a locate function contributes nothing.
        if (!place.locate)
            continue;
        // Checked between places only; a locate already running is not interrupted.
        if (stop.stop_requested())
            return {};
        for (const QString& path : place.locate())
            work.push_back({&place, path});
    }
    // With no items there is no fan-out and no progress call.
    if (work.empty())
        return {};

    const int total = static_cast<int>(work.size());
    // The names follow the language of the scan's caller on every thread.
    const bool spanish = Text::isSpanish();
    // Each item lands in its own slot; at most `window` measurements run at
    // once, and one starts as one ends, in work-list order.
    std::vector<std::optional<Finding>> measured(work.size());
    QMutex progressMutex;
    int done = 0;
    FanOut::parallelFor(
        work.size(),
        [&](std::size_t i) {
            // Pins the captured language on this measurement's thread, so the texts nameOf builds
            // match the caller's language.
            const Text::LanguagePin language(spanish);
            // Each task writes only slot i, so the vector itself needs no lock.
            measured[i] = measure(work[i], running, stop);
            // Held while reporting, so the fractions arrive rising.
            QMutexLocker lock(&progressMutex);
            // Counting and calling under the same lock makes the fractions strictly rise; the last
            // call is total/total = 1 unless a stop came first.
            ++done;
            if (progress && !stop.stop_requested())
                progress(static_cast<double>(done) / static_cast<double>(total));
        },
        stop, window(total, cores));
    // After a stop, partial results are discarded rather than returned.
    if (stop.stop_requested())
        return {};

    QList<Finding> findings;
    for (std::optional<Finding>& finding : measured) {
        if (finding)
            findings.append(std::move(*finding));
    }
    // stable_sort keeps equal sizes in work-list order: place order first, then each locate's own
    // order.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.bytes > b.bytes; });
    return findings;
}

bool JunkScanner::inUse(const QString& path, const QSet<QString>& running)
{
    // The last path component; a path without '/' is taken whole.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const auto alias = aliases().constFind(name);
    // The alias is tried first: a "Mozilla" folder matches when org.mozilla.firefox runs.
    if (alias != aliases().constEnd() && running.contains(*alias))
        return true;
    for (const QString& id : running) {
        // An empty id is passed over; otherwise every name starting with '.' would match it.
        if (id.isEmpty())
            continue;
        // Matches the id itself or the id followed by a dot: for id com.foo, "com.foo.App" matches
        // and "com.foobar" does not.
        if (name == id || (name.size() > id.size() && name.startsWith(id) && name[id.size()] == QLatin1Char('.')))
            return true;
    }
    return false;
}

JunkScanner::Running JunkScanner::readRunning()
{
    return {RunningApps::ids(), OpenFiles::read()};
}

bool JunkScanner::held(const Place& place, const QString& path, const Running& running)
{
    const bool cacheOrLog = place.group == Place::Group::Caches || place.group == Place::Group::Logs;
    if (cacheOrLog && inUse(path, running.apps))
        return true;
    // What a running program holds open stays, whoever holds it: a chat
    // app's media as much as a cache or a log.
    const bool checked = cacheOrLog || place.group == Place::Group::Messaging || place.id == QLatin1String("tool-caches");
    return checked && running.files.holds(path);
}

bool JunkScanner::inUseNow(const Place& place, const QString& path, const Running& running)
{
    // busy is optional; an empty one never marks an item.
    return held(place, path, running) || (place.busy && place.busy(path));
}

const QHash<QString, QString>& JunkScanner::aliases()
{
    // Built once; keys are exact, case-sensitive folder names.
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
