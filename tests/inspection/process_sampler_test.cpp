/*
 * Tests ProcessSampler against a fake /proc and cgroup tree for one user session, built in a
 * TempTree, plus .desktop files in the test's XDG applications folder. SetUp maps app scopes under
 * app.slice to pids and writes each pid's stat and status files. The sampler gets its clock from
 * the fixture's now field, so a test can move time forward, rewrite process files and sample
 * again. The checks cover which scopes become listed apps, their order and summed memory,
 * processor use between two samples, localized names, and when .desktop files are read again.
 */
#include "inspection/system/process_sampler.h"

#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/process_table.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace {

// Nanoseconds in a second: the unit of the fixture's clock, now.
constexpr quint64 kSecond = 1'000'000'000ULL;

// A fake /proc and cgroup tree of one user session, and the launcher's
// .desktop files in the test's own XDG data folder.
class ProcessSamplerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own preferences file, so the language set here and in the tests
        // doesn't reach other tests; TearDown drops the standard Defaults again.
        Defaults::setStandard(std::make_shared<Defaults>(prefsDir.path() + QStringLiteral("/prefs.conf")));
        Defaults::standard().set(Prefs::Key::language, QStringLiteral("en"));
        // The .desktop files go to the writable applications location, which is the test's own XDG
        // data folder.
        TempTree apps(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
        const auto desktop = [&](const char* id, const QByteArray& extra) {
            apps.file(QLatin1String(id) + QStringLiteral(".desktop"),
                      "[Desktop Entry]\nType=Application\nExec=x\n" + extra);
        };
        desktop("org.example.Editor", "Name=Editor\nName[es]=Editor de texto\n");
        desktop("org.example.Viewer", "Name=Viewer\n");
        desktop("org.example.Twin", "Name=Twin\n");
        desktop("org.example.Self", "Name=This app\n");
        // NoDisplay hides Agent, so its scope (pid 501) never appears among the listed apps.
        desktop("org.example.Agent", "Name=Agent\nNoDisplay=true\n");
        desktop("org.example.Gone", "Name=Gone\n");

        // Of the scopes below, the first test lists only Editor, Viewer and Twin. Self, the hidden
        // Agent, Unlisted (which has no .desktop file) and Gone (which has no /proc entry) are
        // left out. Editor's helpers child cgroup still counts toward Editor.
        unit("app-gnome-org.example.Editor-1111.scope", "201\n202\n");
        unit("app-gnome-org.example.Editor-1111.scope/helpers", "203\n");
        unit("app-gnome-org.example.Viewer-2222.scope", "301\n");
        unit("app-org.example.Self-3333.scope", "400\n");
        unit("app-gnome-org.example.Agent-4444.scope", "501\n");
        unit("app-gnome-org.example.Unlisted-5555.scope", "601\n");
        unit("app-flatpak-org.example.Twin-6666.scope", "701\n");
        unit("app-gnome-org.example.Gone-7777.scope", "801\n"); // no /proc entry
        // A session service outside app.slice; its pid 900 belongs to no app.
        t.file(QStringLiteral("sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/session.slice/"
                              "dbus.service/cgroup.procs"), "900\n");

        process(201, 100, 50, 5000, 1000);
        process(202, 10, 0, 5100, 500);
        process(203, 0, 0, 5200, 250);
        // Viewer and Twin both hold 600 KiB; Viewer's earlier start tick (4000 against 6000) puts
        // it ahead of Twin.
        process(301, 40, 0, 4000, 600);
        process(400, 0, 0, 3000, 9000);
        process(501, 0, 0, 3000, 9000);
        process(601, 0, 0, 3000, 9000);
        process(701, 80, 0, 6000, 600);
        process(900, 0, 0, 100, 9000);
    }
    void TearDown() override { Defaults::setStandard(nullptr); }

    void unit(const QString& name, const QByteArray& pids)
    {
        t.file(QStringLiteral("sys/fs/cgroup/user.slice/user-1000.slice/user@1000.service/app.slice/") + name
                   + QStringLiteral("/cgroup.procs"),
               pids);
    }

    // A process whose private memory is memoryKib, with its processor time
    // and start time in clock ticks.
    void process(qint32 pid, quint64 userTicks, quint64 systemTicks, quint64 start, qint64 memoryKib)
    {
        const QString dir = QStringLiteral("proc/%1/").arg(pid);
        // The command name holds a space and a ')' of its own, so the fields are only found
        // correctly after the last ')'. Counting from the pid as field 1, userTicks lands in field
        // 14, systemTicks in 15 and start in 22.
        t.file(dir + QStringLiteral("stat"),
               QByteArray::number(pid) + " (odd ) name) S 1 1 1 0 -1 4194560 100 0 0 0 "
                   + QByteArray::number(userTicks) + ' ' + QByteArray::number(systemTicks)
                   + " 0 0 20 0 1 0 " + QByteArray::number(start) + " 1000 100 18446744073709551615\n");
        // VmRSS and RssFile are decoys. Only RssAnon (memoryKib - 4) plus VmSwap (4) adds up to
        // the memoryKib the tests expect.
        t.file(dir + QStringLiteral("status"),
               "Name:\tx\nVmRSS:\t99999 kB\nRssAnon:\t" + QByteArray::number(memoryKib - 4)
                   + " kB\nRssFile:\t5000 kB\nVmSwap:\t4 kB\n");
    }

    ProcessSampler sampler()
    {
        // The sampler reads the fake proc and sys roots for user 1000, matching user-1000.slice,
        // and takes its time from now.
        return ProcessSampler({{t.path(QStringLiteral("proc")), t.path(QStringLiteral("sys"))}, 1000, 400,
                               [this] { return now; }, {}, [] { return AppIndex{}; }});
    }

    static QStringList namesOf(const QList<AppUsage>& apps)
    {
        QStringList names;
        for (const AppUsage& app : apps)
            names << app.name;
        return names;
    }

    QTemporaryDir prefsDir;
    TempTree t;
    // Starts at 50 s so that a later sample can come 2 s after the first.
    quint64 now = 50 * kSecond;
};

TEST_F(ProcessSamplerTest, firstSampleListsShownAppsByMemoryWithoutProcessorUse)
{
    ProcessSampler s = sampler();
    // A first sample has no earlier counters to compare with, so no app gets a cpu value.
    const QList<AppUsage> apps = s.sample();
    // Viewer and Twin hold the same memory: Viewer started first.
    ASSERT_EQ(namesOf(apps), (QStringList{QStringLiteral("Editor"), QStringLiteral("Viewer"), QStringLiteral("Twin")}));
    const AppUsage& editor = apps[0];
    EXPECT_EQ(editor.pid, 201);
    EXPECT_EQ(editor.startTicks, 5000u);
    // Editor's memory sums pids 201, 202 and 203 (the last in the helpers child cgroup): 1750 KiB,
    // reported in bytes.
    EXPECT_EQ(editor.memory, (1000 + 500 + 250) * 1024);
    EXPECT_EQ(editor.desktopFile,
              QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                  + QStringLiteral("/org.example.Editor.desktop"));
    for (const AppUsage& app : apps)
        EXPECT_FALSE(app.cpu) << app.name.toStdString();

    Defaults::standard().set(Prefs::Key::language, QStringLiteral("es"));
    // Once the language is es, the Name[es] entry replaces Name.
    EXPECT_EQ(sampler().sample().first().name, QStringLiteral("Editor de texto"));
}

TEST_F(ProcessSamplerTest, laterSampleSumsProcessorUseSinceThePreviousOne)
{
    ProcessSampler s = sampler();
    (void)s.sample();
    // Ticks per second come from the real machine, so the fake counters are scaled as the sampler
    // scales them.
    const quint64 tick = static_cast<quint64>(ProcessTable::ticksPerSecond());

    now += 2 * kSecond;
    // Pid 201 gains 2 s of user and 2 s of system time in 2 s, so Editor reads 200%. Pid 202's new
    // start tick marks a different process, whose earlier counters don't apply. Pid 203 is gone,
    // leaving Editor 1500 KiB.
    process(201, 100 + 2 * tick, 50 + 2 * tick, 5000, 1000); // two cores flat out for 2 s
    process(202, 10 + tick, 0, 5150, 500);                   // a new process under a reused id
    QDir(t.path(QStringLiteral("proc/203"))).removeRecursively(); // ended since
    // Twin's counter falls from 80 to 70, so Twin gets no cpu value rather than a negative one.
    process(701, 70, 0, 6000, 600);                          // a counter that went back

    const QList<AppUsage> apps = s.sample();
    ASSERT_EQ(namesOf(apps), (QStringList{QStringLiteral("Editor"), QStringLiteral("Viewer"), QStringLiteral("Twin")}));
    ASSERT_TRUE(apps[0].cpu);
    EXPECT_NEAR(*apps[0].cpu, 200.0, 1e-9);
    EXPECT_EQ(apps[0].memory, (1000 + 500) * 1024);
    ASSERT_TRUE(apps[1].cpu) << "seen both times, idle";
    EXPECT_EQ(*apps[1].cpu, 0.0);
    EXPECT_FALSE(apps[2].cpu);

    // With no time elapsed nothing is measured.
    process(301, 40 + tick, 0, 4000, 600);
    EXPECT_FALSE(s.sample()[1].cpu);
}

TEST_F(ProcessSamplerTest, aSamplerReadsEachDesktopFileOnceButFollowsTheLanguage)
{
    ProcessSampler s = sampler();
    (void)s.sample();
    // Editor's file is rewritten as hidden and renamed; this sampler read it already, so it keeps
    // showing Editor.
    TempTree apps(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    apps.file(QStringLiteral("org.example.Editor.desktop"),
              "[Desktop Entry]\nType=Application\nExec=x\nName=Renamed\nNoDisplay=true\n");
    EXPECT_EQ(s.sample().first().name, QStringLiteral("Editor"));
    Defaults::standard().set(Prefs::Key::language, QStringLiteral("es"));
    // A language change is still followed, through the Name[es] read the first time.
    EXPECT_EQ(s.sample().first().name, QStringLiteral("Editor de texto"));
    // A new sampler (a new visit to the screen) reads the files afresh.
    EXPECT_EQ(namesOf(sampler().sample()), (QStringList{QStringLiteral("Viewer"), QStringLiteral("Twin")}));
}

TEST_F(ProcessSamplerTest, noSessionMeansNoApps)
{
    TempTree empty;
    // An empty tree has no session at all, so nothing is listed.
    ProcessSampler s({{empty.path(QStringLiteral("proc")), empty.path(QStringLiteral("sys"))}, 1000, 1, {}, {}, [] { return AppIndex{}; }});
    EXPECT_TRUE(s.sample().isEmpty());
    // The fixture only has user-1000.slice, so user 1001 finds no session.
    ProcessSampler otherUser({{t.path(QStringLiteral("proc")), t.path(QStringLiteral("sys"))}, 1001, 1, {}, {}, [] { return AppIndex{}; }});
    EXPECT_TRUE(otherUser.sample().isEmpty());
}

TEST(ProcessSamplerMachine, allPidsAreAscendingAndHoldThisProcess)
{
    // Reads the real machine's processes, not the fixture.
    const QList<qint32> pids = ProcessSampler::allPids();
    EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
    EXPECT_TRUE(pids.contains(static_cast<qint32>(::getpid())));
    EXPECT_TRUE(std::all_of(pids.begin(), pids.end(), [](qint32 pid) { return pid > 0; }));
}

} // namespace
