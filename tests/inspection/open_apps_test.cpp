/*
 * Builds a fake session for ProcessSampler: an AppIndex made from ten launcher apps and dpkg-style
 * ownership records, a /proc tree of processes with parents, start times and anonymous memory, and
 * Flatpak instance folders. The sampler reads only these paths and the index, both given through
 * its Sources, then groups processes into launcher apps, each with its memory. The tests check
 * which processes join which app, that another user's processes are dropped, and that interpreters
 * and shells shared across packages never identify an app. SetUp sets fresh preferences as the
 * standard Defaults and TearDown clears them.
 */
#include "inspection/system/app_index.h"
#include "inspection/system/process_sampler.h"

#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <map>
#include <unistd.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Both url and entry are /usr/share/applications/<name>.desktop, which the first test expects back
// as desktopFile.
InstalledApp launcherApp(const char* name, InstalledApp::Origin origin, const char* program, const char* package = "",
                         const char* id = "")
{
    InstalledApp app;
    app.name = s(name);
    app.url = s("/usr/share/applications/") + s(name) + s(".desktop");
    app.entry = app.url;
    app.origin = origin;
    app.program = s(program);
    app.package = s(package);
    app.bundleID = s(id);
    return app;
}

// A session without systemd app units: the user's processes in a fake
// /proc, each with its parent and the program it runs, and one Flatpak
// instance in the runtime folder.
class OpenApps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the standard Defaults at a file in this test's own temporary folder so no real
        // preferences are touched, then fixes the language to English.
        Defaults::setStandard(std::make_shared<Defaults>(m_prefs.path() + QStringLiteral("/prefs.conf")));
        Defaults::standard().set(Prefs::Key::language, s("en"));
        using Origin = InstalledApp::Origin;
        const QList<InstalledApp> apps{
            launcherApp("Firefox", Origin::package, "/usr/bin/firefox-esr", "firefox-esr"),
            launcherApp("Chromium", Origin::package, "/usr/bin/chromium", "chromium"),
            launcherApp("Terminal", Origin::package, "/usr/bin/xterm", "xterm"),
            launcherApp("Extensions", Origin::package, "/usr/bin/gnome-extensions-app", "gnome-shell"),
            launcherApp("Maps", Origin::systemFlatpak, "/usr/bin/flatpak", "", "org.example.Maps"),
            launcherApp("Tool", Origin::appImage, "/home/ana/Applications/Tool.AppImage"),
            launcherApp("This app", Origin::local, "/home/ana/.local/bin/tovalin"),
            // Entries that start a shared interpreter or shell: "python3
            // /usr/share/notebook/main.py", "sh -c ...", "/usr/bin/env".
            launcherApp("Notebook", Origin::package, "/usr/bin/python3", "notebook"),
            launcherApp("Backup", Origin::local, "/bin/sh"),
            launcherApp("Runner", Origin::system, "/usr/bin/env"),
        };
        PackageRecords::EntryOwners owners;
        owners.files.insert(s("firefox-esr"), {"/usr/bin/firefox-esr", "/usr/lib/firefox-esr/firefox-esr"});
        // Keyed with an architecture suffix while the Chromium app names the plain package; the
        // test still expects Chromium's processes to join that app.
        owners.files.insert(s("chromium:amd64"),
                            {"/usr/bin/chromium", "/usr/lib/chromium/chromium", "/usr/lib/chromium/chrome_crashpad"});
        owners.files.insert(s("xterm"), {"/usr/bin/xterm"});
        // The shell's own binary shares a package with Extensions, yet the tests expect it to
        // count for no app.
        owners.files.insert(s("gnome-shell"), {"/usr/bin/gnome-shell", "/usr/bin/gnome-extensions-app"});
        owners.files.insert(s("notebook"), {"/usr/share/applications/Notebook.desktop", "/usr/share/notebook/main.py"});
        // The programs of every package, as dpkg lists them.
        for (const auto& [path, package] : std::map<QByteArray, QString>{{"/usr/bin/python3", s("python3-minimal")},
                                                                         {"/usr/bin/python3.11", s("python3.11-minimal")},
                                                                         {"/bin/sh", s("dash")},
                                                                         {"/bin/dash", s("dash")},
                                                                         {"/bin/bash", s("bash")},
                                                                         {"/usr/bin/env", s("coreutils")},
                                                                         {"/usr/bin/xterm", s("xterm")},
                                                                         {"/usr/bin/firefox-esr", s("firefox-esr")}})
            for (const QByteArray& spelling : PackageRecords::spellings(path))
                owners.programs.insert(spelling, package);
        // Built once here and handed to each sampler as a copy through Sources::index.
        m_index = AppIndex::build(apps, owners);

        // No /proc/1 is written; processes 80 to 84 hang directly from it. The memory figures are
        // RssAnon in KiB, and the totals are expected in bytes, 1024 times these.
        process(10, 1, "/usr/bin/gnome-shell", 900'000);                 // the desktop's shell
        process(11, 10, "/usr/bin/gjs", 50'000);                        // the shell's helper
        process(20, 10, "/usr/lib/firefox-esr/firefox-esr", 400'000);   // Firefox through its wrapper
        process(21, 20, "/usr/lib/firefox-esr/firefox-esr", 300'000);   // a content process
        process(30, 10, "/usr/lib/chromium/chromium", 200'000);         // Chromium through /usr/bin/chromium
        process(31, 30, "/usr/lib/chromium/chrome_crashpad", 10'000);
        process(40, 10, "/usr/bin/xterm", 20'000);                      // a terminal...
        process(41, 40, "/usr/bin/bash", 5'000);                        // ...its shell...
        // Counted for Firefox, not for Terminal, even though it descends from xterm.
        process(42, 41, "/usr/lib/firefox-esr/firefox-esr", 100'000);   // ...and a Firefox started from it
        process(50, 10, "/usr/bin/bwrap", 1'000);                       // the Flatpak's sandbox
        process(51, 50, "/app/bin/maps", 150'000);
        process(52, 51, "/app/bin/maps-helper", 30'000);
        process(60, 10, "/home/ana/.local/bin/tovalin", 80'000);        // this app
        process(70, 10, "/home/ana/Applications/Tool.AppImage", 60'000);
        process(80, 1, "/usr/bin/python3", 70'000);                     // no launcher app's own program
        process(81, 1, "/usr/bin/python3.11", 60'000);
        process(82, 1, "/usr/bin/dash", 2'000);
        process(83, 1, "/bin/sh", 2'000);
        process(84, 1, "/usr/bin/env", 1'000);
        // Instance 1234 names Maps with child-pid 51, so 51 and 52 count for Maps but bwrap (50)
        // does not. Instance 999 names no known app and has unreadable JSON, and the test expects
        // it to add nothing.
        m_tree.file(s("run/.flatpak/1234/info"), "[Application]\nname=org.example.Maps\nruntime=runtime/x\n"
                                                 "[Instance]\ninstance-id=1234\n")
            .file(s("run/.flatpak/1234/bwrapinfo.json"), "{\"child-pid\": 51, \"mnt-namespace\": 4026532}\n")
            .file(s("run/.flatpak/999/info"), "[Application]\nname=org.example.Unknown\n")
            .file(s("run/.flatpak/999/bwrapinfo.json"), "not json");
    }
    void TearDown() override { Defaults::setStandard(nullptr); }

    // Writes stat with the parent as the fourth field and start time 1000 + pid as the 22nd, so a
    // lower pid means an earlier start. status holds RssAnon in kB with no swap, and exe links to
    // the program.
    void process(qint32 pid, qint32 parent, const char* exe, qint64 memoryKib)
    {
        const QString dir = QStringLiteral("proc/%1/").arg(pid);
        m_tree.file(dir + s("stat"), QByteArray::number(pid) + " (x) S " + QByteArray::number(parent)
                                         + " 1 1 0 -1 4194560 100 0 0 0 10 5 0 0 20 0 1 0 "
                                         + QByteArray::number(1000 + pid) + " 1000 100 0\n");
        m_tree.file(dir + s("status"), "Name:\tx\nRssAnon:\t" + QByteArray::number(memoryKib) + " kB\nVmSwap:\t0 kB\n");
        m_tree.symlink(dir + s("exe"), s(exe));
    }

    // uid is the test's own, so every folder the tree creates belongs to the sampled user. selfPid
    // 60 marks the tovalin process as this app, which is left out. The clock is constant.
    ProcessSampler sampler()
    {
        ProcessSampler::Sources sources;
        sources.roots = {m_tree.path(s("proc")), m_tree.path(s("sys"))};
        sources.uid = static_cast<quint32>(::getuid());
        sources.selfPid = 60;
        sources.clock = [] { return 1ULL; };
        sources.flatpakInstances = m_tree.path(s("run/.flatpak"));
        sources.index = [index = m_index] { return index; };
        return ProcessSampler(sources);
    }

    // A later app with the same name would overwrite an earlier one, which is why the test also
    // checks the list size.
    static std::map<QString, qint64> memoryByName(const QList<AppUsage>& apps)
    {
        std::map<QString, qint64> out;
        for (const AppUsage& app : apps)
            out[app.name] = app.memory;
        return out;
    }

    QTemporaryDir m_prefs;
    TempTree m_tree;
    AppIndex m_index;
};

TEST_F(OpenApps, processesOutsideAppUnitsAreGroupedPerLauncherAppWithTheirChildren)
{
    ProcessSampler sampler = this->sampler();
    const QList<AppUsage> apps = sampler.sample();

    constexpr qint64 kKib = 1024;
    const auto memory = memoryByName(apps);
    EXPECT_EQ(memory, (std::map<QString, qint64>{
                          {s("Firefox"), (400'000 + 300'000 + 100'000) * kKib},
                          {s("Chromium"), (200'000 + 10'000) * kKib},
                          {s("Terminal"), (20'000 + 5'000) * kKib},
                          {s("Maps"), (150'000 + 30'000) * kKib},
                          {s("Tool"), 60'000 * kKib},
                      }))
        << "the shell, its helpers, this app, unknown programs and shared interpreters are none of them";
    // Five apps in all, so no entry of the map hides another.
    ASSERT_EQ(apps.size(), 5);
    EXPECT_EQ(apps.first().name, s("Firefox")) << "most memory first";
    // Of 20, 21 and 42, pid 20 has the earliest start time, 1020.
    EXPECT_EQ(apps.first().pid, 20) << "the first process started is the app's";
    EXPECT_EQ(apps.first().desktopFile, s("/usr/share/applications/Firefox.desktop"));
}

TEST_F(OpenApps, anotherUsersProcessesNeverCount)
{
    // chown to another user needs root, so the test is skipped without it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a process folder to another user needs root";
    const QByteArray folder = QFile::encodeName(m_tree.path(s("proc/30")));
    // Gives Chromium's main process, 30, to uid 4321.
    ASSERT_EQ(::chown(folder.constData(), 4321, 4321), 0);
    // Without the capability to override permissions, the tree could not be
    // removed while another user owns one of its folders.
    const auto giveBack = qScopeGuard([&] { (void)::chown(folder.constData(), ::getuid(), ::getgid()); });
    ProcessSampler sampler = this->sampler();
    const auto memory = memoryByName(sampler.sample());
    EXPECT_EQ(memory.count(s("Chromium")), 1u);
    // Chromium keeps only process 31, the crashpad child, at 10,000 KiB, even though its parent
    // now belongs to someone else.
    EXPECT_EQ(memory.at(s("Chromium")), 10'000 * 1024) << "its child is still the user's";
}

TEST_F(OpenApps, sharedInterpretersAndShellsNeverStandForAnApp)
{
    // None of these is a launcher app's own program: python3, sh and env are owned by packages
    // other than their apps', and python3.11, dash and bash are no launcher's program.
    for (const char* program : {"/usr/bin/python3", "/usr/bin/python3.11", "/usr/bin/dash", "/bin/sh", "/usr/bin/env",
                                "/usr/bin/bash"})
        EXPECT_FALSE(m_index.ofExecutable(program)) << program;
    // xterm is owned by xterm, the Terminal app's own package.
    EXPECT_TRUE(m_index.ofExecutable("/usr/bin/xterm")) << "a package's own program stays its app's";
}

} // namespace
