/*
 * Checks JunkScanner, which turns catalog places into size findings. Each place's locate function
 * yields paths, and each path is measured on a bounded set of worker threads. Findings come back
 * largest first, and a progress fraction is reported per item. The tests build real files with
 * TempTree and stand in for the running-app list with FakeRunningApps, which also counts its
 * reads. They drive each place's busy hook to observe concurrency, thread disk priority and stop
 * requests.
 */
#include "engine/base/disk_usage.h"
#include "engine/junk/junk_scanner.h"
#include "platform/io_priority.h"

#include "support/fake_apps.h"
#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>

#include <algorithm>
#include <atomic>

namespace {

// Builds a Place whose locate returns a fixed list. The list is captured by value, so the Place
// keeps working after the caller's list is gone.
Place placeOf(const QString& id, Place::Group group, QStringList items)
{
    Place p;
    p.id = id;
    p.group = group;
    p.locate = [items] { return items; };
    return p;
}

struct Recorder {
    QList<double> values;
    // Appends each progress value in call order. The callback captures this, so the Recorder must
    // outlive any scan that uses it.
    JunkScanner::Progress callback()
    {
        return [this](double v) { values << v; };
    }
};

TEST(JunkScanner, anEmptyCatalogReturnsNothingAndNeverReportsProgress)
{
    FakeRunningApps apps;
    Recorder progress;
    // Both an empty catalog and a place that locates no paths give no findings, and with zero
    // items no progress fraction is ever reported.
    EXPECT_TRUE(JunkScanner::scan({}, progress.callback()).isEmpty());
    EXPECT_TRUE(JunkScanner::scan({placeOf(QStringLiteral("none"), Place::Group::Trash, {})}, progress.callback())
                    .isEmpty());
    EXPECT_TRUE(progress.values.isEmpty());
}

TEST(JunkScanner, itemsThatMeasureNothingStillCountTowardProgress)
{
    FakeRunningApps apps;
    TempTree t;
    // Three located items: a 10000-byte file, an empty directory and a 3000-byte file. The link is
    // made here but scanned only later.
    t.sized(QStringLiteral("a.bin"), 10000).dir(QStringLiteral("empty")).sized(QStringLiteral("c.bin"), 3000)
        .symlink(QStringLiteral("link"), t.path(QStringLiteral("a.bin")));
    const Place trash = placeOf(QStringLiteral("trash"), Place::Group::Trash,
                                {t.path(QStringLiteral("a.bin")), t.path(QStringLiteral("empty")),
                                 t.path(QStringLiteral("c.bin"))});
    Recorder progress;
    const QList<Finding> findings = JunkScanner::scan({trash}, progress.callback());
    // The empty directory measures nothing and yields no finding, so three items give two
    // findings.
    ASSERT_EQ(findings.size(), 2);
    // Progress advances per item whether or not it measured anything: with 3 items the fractions
    // are 1/3, 2/3, then exactly 1.
    EXPECT_EQ(progress.values, (QList<double>{1.0 / 3.0, 2.0 / 3.0, 1.0}));
    EXPECT_EQ(progress.values.last(), 1.0);
    for (const Finding& f : findings)
        EXPECT_EQ(f.bytes, DiskUsage::size(f.path)) << f.path.toStdString();

    // A symbolic link measures nothing, so it gives no finding.
    progress.values.clear();
    EXPECT_TRUE(JunkScanner::scan({placeOf(QStringLiteral("l"), Place::Group::Trash, {t.path(QStringLiteral("link"))})},
                                  progress.callback())
                    .isEmpty());
    // A lone item that yields nothing still reports the single fraction 1.0.
    EXPECT_EQ(progress.values, QList<double>{1.0});
}

TEST(JunkScanner, findingsComeLargestFirstAndOnePathFromTwoPlacesGivesTwo)
{
    FakeRunningApps apps;
    TempTree t;
    // Sizes are 4096 and 200000 bytes, plus a directory holding 50000 bytes that both places list.
    t.sized(QStringLiteral("small"), 4096).sized(QStringLiteral("big"), 200000).sized(QStringLiteral("mid/x"), 50000);
    const QString shared = t.path(QStringLiteral("mid"));
    const Place first = placeOf(QStringLiteral("first"), Place::Group::Developer,
                                {t.path(QStringLiteral("small")), shared});
    const Place second = placeOf(QStringLiteral("second"), Place::Group::Creators,
                                 {shared, t.path(QStringLiteral("big"))});
    // An empty Progress is passed, so scan must work without a callback.
    const QList<Finding> findings = JunkScanner::scan({first, second}, {});
    // small and big give one finding each, and the shared directory gives one per place that lists
    // it: 4 findings, not 3.
    ASSERT_EQ(findings.size(), 4);
    EXPECT_TRUE(std::is_sorted(findings.begin(), findings.end(),
                               [](const Finding& a, const Finding& b) { return a.bytes > b.bytes; }));
    // At 200000 bytes, big is the largest and must lead.
    EXPECT_EQ(findings.first().path, t.path(QStringLiteral("big")));
    QStringList placesOfShared;
    for (const Finding& f : findings) {
        // Both findings for the shared directory have that path as id(); only their place tells
        // them apart.
        if (f.id() == shared)
            placesOfShared << f.place.id;
    }
    placesOfShared.sort();
    EXPECT_EQ(placesOfShared, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(JunkScanner, inUseMatchesAliasesExactIdsAndIdPrefixesFollowedByADot)
{
    // The empty id in the running set must neither match an empty folder name nor act as a prefix
    // of every folder.
    const QSet<QString> running{QStringLiteral("com.google.Chrome"), QStringLiteral("com.hnc.Discord"), QString()};
    struct Case {
        const char* folder;
        bool inUse;
    };
    // Each folder sits under a caches path. Google and discord match through aliases,
    // com.google.Chrome matches exactly, and com.google.Chrome.cache matches as the id followed by
    // a dot. ChromeX lacks the dot, com.google is shorter than the running id, and the capitalized
    // Discord matches nothing.
    const QList<Case> cases{
        {"Google", true},
        {"com.google.Chrome", true},
        {"com.google.Chrome.cache", true},
        {"com.google.ChromeX", false},
        {"com.google", false},
        {"discord", true},
        {"Discord", false},
        {"Spotify", false},
        {"", false},
        {"anything", false},
    };
    for (const Case& c : cases) {
        // The folder name is the last component of a made-up path that need not exist.
        EXPECT_EQ(JunkScanner::inUse(QStringLiteral("/h/Library/Caches/") + QString::fromLatin1(c.folder), running),
                  c.inUse)
            << c.folder;
    }
    // The alias table is expected to hold exactly 11 entries, so changing it means changing this
    // count.
    EXPECT_EQ(JunkScanner::aliases().size(), 11);
}

TEST(JunkScanner, onlyCachesAndLogsAskTheRunningAppsWhileEveryPlaceMayBeBusy)
{
    FakeRunningApps apps{{QStringLiteral("com.example.App")}};
    TempTree t;
    for (const char* name : {"caches/com.example.App.Cache", "logs/com.example.App", "dev/com.example.App",
                             "caches/other", "caches/busy"})
        t.sized(QString::fromLatin1(name) + QStringLiteral("/f"), 100);
    auto at = [&](const char* name) { return t.path(QString::fromLatin1(name)); };
    Place caches = placeOf(QStringLiteral("caches"), Place::Group::Caches,
                           {at("caches/com.example.App.Cache"), at("caches/other"), at("caches/busy")});
    // busy reports only the path ending in /busy.
    caches.busy = [](const QString& path) { return path.endsWith(QLatin1String("/busy")); };
    const Place logs = placeOf(QStringLiteral("logs"), Place::Group::Logs, {at("logs/com.example.App")});
    const Place developer = placeOf(QStringLiteral("dev"), Place::Group::Developer, {at("dev/com.example.App")});

    QHash<QString, bool> inUse;
    for (const Finding& f : JunkScanner::scan({caches, logs, developer}, {}))
        inUse.insert(f.path.mid(t.root().size() + 1), f.inUse);
    // The caches and logs folders named for the running id are in use. The developer folder with
    // the same name is not, because that group skips the running check. caches/busy is in use only
    // through the busy hook.
    const QHash<QString, bool> expected{
        {QStringLiteral("caches/com.example.App.Cache"), true},
        {QStringLiteral("caches/other"), false},
        {QStringLiteral("caches/busy"), true},
        {QStringLiteral("logs/com.example.App"), true},
        {QStringLiteral("dev/com.example.App"), false},
    };
    EXPECT_EQ(inUse, expected);
    // Two groups need the running apps, yet they are read once per scan.
    EXPECT_EQ(apps.reads(), 1);
}

TEST(JunkScanner, windowIsTheLargerOfCoresAndEightButNeverMoreThanTheItems)
{
    // window is max(cores, 8) capped at the item count: (20,10) gives 10, (20,4) gives 8, (3,16)
    // gives 3, and zero cores still give 8.
    EXPECT_EQ(JunkScanner::window(20, 10), 10);
    EXPECT_EQ(JunkScanner::window(20, 4), 8);
    EXPECT_EQ(JunkScanner::window(3, 16), 3);
    EXPECT_EQ(JunkScanner::window(20, 0), 8);
}

// Every measurement waits in the place's busy function until `expected` of
// them are waiting together, and a little longer, so a scan that starts too
// many shows it; the most seen at once is the scan's window. The waits only
// bound how long a broken scan can take: a correct one passes whatever the
// machine's speed.
class Gate {
public:
    explicit Gate(int expected) : m_expected(expected) {}
    // Runs on worker threads through busy. It records the calling thread's disk priority before
    // counting itself active. Returning false keeps every item from being reported busy.
    bool enter()
    {
        QMutexLocker lock(&m_mutex);
        m_priorities << ThreadPriority::currentIo();
        // m_max keeps the most callers ever inside at once, which the test compares with the
        // window.
        m_max = std::max(m_max, ++m_active);
        m_changed.wakeAll();
        QDeadlineTimer deadline(Waits::ceiling(10000));
        // Waiting ends when the gate is open, when expected callers are active together, or when
        // the deadline passes and wait returns false.
        while (!m_open && m_active < m_expected && m_changed.wait(&m_mutex, deadline)) {}
        if (!m_open) {
            // Give a measurement beyond the window the chance to start.
            QDeadlineTimer grace(150);
            while (m_active <= m_expected && m_changed.wait(&m_mutex, grace)) {}
            // Once open the gate stays open, so later measurements pass straight through.
            m_open = true;
            m_changed.wakeAll();
        }
        --m_active;
        return false;
    }
    int max() const { return m_max; }
    QList<int> priorities() const { return m_priorities; }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    int m_expected;
    // m_active counts callers now inside enter. Fields change only under m_mutex; max() and
    // priorities() are read after the scan has returned.
    int m_active = 0;
    int m_max = 0;
    bool m_open = false;
    QList<int> m_priorities;
};

TEST(JunkScanner, measuresAtMostTheWindowAtOnceAndRestoresEachThreadsDiskPriority)
{
    FakeRunningApps apps;
    TempTree t;
    QStringList items;
    for (int i = 0; i < 20; ++i) {
        t.sized(QStringLiteral("item%1").arg(i), 100);
        items << t.path(QStringLiteral("item%1").arg(i));
    }
    const int before = ThreadPriority::currentIo();
    // With 10 cores the window is 10 and with 4 it is 8, both below the 20 items, so the gate must
    // see exactly that many at once.
    for (const auto& [cores, window] : {std::pair{10, 10}, std::pair{4, 8}}) {
        Gate gate(window);
        Place p = placeOf(QStringLiteral("p"), Place::Group::Developer, items);
        p.busy = [&gate](const QString&) { return gate.enter(); };
        Recorder progress;
        // The fourth argument is the core count, which makes the window independent of the machine
        // running the test.
        EXPECT_EQ(JunkScanner::scan({p}, progress.callback(), {}, cores).size(), 20);
        EXPECT_EQ(gate.max(), window) << cores << " cores";
        // One progress value per item, ascending even though measurements finish on different
        // threads.
        EXPECT_EQ(progress.values.size(), 20);
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        // busy runs after the measurement: by then the thread's disk
        // priority is back to what it was.
        for (int priority : gate.priorities())
            EXPECT_EQ(priority, before);
    }
    // The calling thread's own disk priority is unchanged too.
    EXPECT_EQ(ThreadPriority::currentIo(), before);
}

} // namespace

namespace {

// Asked to stop after its first measurement, the scan ends without findings
// and without reporting more progress; the size walk under it stops as well.
TEST(JunkScanner, aStopRequestEndsTheScanWithNothing)
{
    FakeRunningApps apps;
    TempTree t;
    QStringList items;
    // Thirty directories, each holding one 4096-byte file.
    for (int i = 0; i < 30; ++i) {
        t.sized(QStringLiteral("item%1/a").arg(i), 4096);
        items << t.path(QStringLiteral("item%1").arg(i));
    }
    std::stop_source stopper;
    std::atomic<int> measured = 0;
    Place p = placeOf(QStringLiteral("p"), Place::Group::Developer, items);
    // The first measurement to reach busy requests the stop; measured counts how many got that
    // far.
    p.busy = [&](const QString&) {
        ++measured;
        stopper.request_stop();
        return false;
    };
    Recorder progress;
    // One core still gives a window of 8, so some measurements may be running when the stop lands.
    // The scan must still drop everything and return empty.
    EXPECT_TRUE(JunkScanner::scan({p}, progress.callback(), stopper.get_token(), 1).isEmpty());
    // Fewer than 30 reaching busy shows that items not yet started were skipped.
    EXPECT_LT(measured, 30) << "every item was measured after the stop";
    EXPECT_TRUE(progress.values.isEmpty());

    // A walk handed an already stopped token returns 0, while the same walk without a token finds
    // the files.
    EXPECT_EQ(DiskUsage::walk(t.root(), stopper.get_token()), 0) << "a stopped walk went on";
    EXPECT_GT(DiskUsage::walk(t.root()), 0);
}

} // namespace
