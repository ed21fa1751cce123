// The junk scan over a home laid out as a Linux desktop keeps it: the user's
// cache folder, the desktop's Trash with its records, Linux installers.
#include "engine/junk/catalog.h"
#include "engine/junk/junk_scanner.h"
#include "engine/quarantine/quarantine.h"
#include "engine/junk/trash_folder.h"
#include "platform/home_layout.h"
#include "platform/running_apps.h"

#include "catalog_home.h"
#include "support/fake_apps.h"
#include "support/held_file.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <functional>
#include <set>
#include <tuple>

#include <unistd.h>

namespace {

// Fixture whose SetUp fills the home tree it inherits from CatalogHome with caches, a Trash and a
// Downloads folder, so every test starts from the same desktop-like home.
class LinuxHomeTest : public CatalogHome {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the home tree it prepares exists before anything is
        // written into it.
        CatalogHome::SetUp();
        // The trailing slash lets "files/..." and "info/..." be appended directly to form full
        // paths below home.
        const QString trash = QStringLiteral(".local/share/Trash/");
        // The parts left out of the first test's expected set show what the scan must skip:
        // .cache/Tovalin, the .cache/linked symlink into elsewhere, the ghost record with no file
        // and the Library/Caches folder. The record's percent-encoded Path gives the name "Annual
        // report.pdf", while no-record.bin, which has no record, keeps its own file name.
        home.sized(".cache/org.example.Editor/thumbs/a.png", 40'000)
            .sized(".cache/fontconfig/cache-1", 9'000)
            .sized(".cache/org.held.Player/index.db", 20'000)
            .sized(".cache/org.running.App/x", 5'000)
            .sized(".cache/pip/http/wheel.whl", 30'000)
            .sized(".cache/go-build/00/obj", 12'000)
            .sized(".cache/Tovalin/thumbnails/t.png", 50'000)
            .sized("elsewhere/big.bin", 80'000)
            .symlink(".cache/linked", home.path("elsewhere"))
            .sized(trash + "files/report.pdf", 25'000)
            .file(trash + "info/report.pdf.trashinfo",
                  "[Trash Info]\nPath=/home/ana/Documents/Annual%20report.pdf\nDeletionDate=2026-01-02T10:00:00\n")
            .sized(trash + "files/no-record.bin", 15'000)
            .file(trash + "info/ghost.txt.trashinfo", "[Trash Info]\nPath=/home/ana/ghost.txt\n")
            .sized("Library/Caches/com.example.mac/x", 7'000);
        // Each pair is a file name and its age in days. Only the 30-day .deb, .rpm, .run,
        // .flatpakref and .snap files are expected as old installers. The 3-day copies and the
        // 30-day AppImage are not.
        const QList<std::pair<const char*, double>> installers{
            {"tool_1.0_amd64.deb", 30}, {"tool-1.0.rpm", 30}, {"driver.run", 30}, {"app.flatpakref", 30},
            {"app_1.0.snap", 30},       {"new_2.0.deb", 3},   {"new-2.0.rpm", 3}, {"new.run", 3},
            {"new.flatpakref", 3},      {"new_2.0.snap", 3},  {"Editor.AppImage", 30},
        };
        for (const auto& [name, age] : installers) {
            const QString relative = QStringLiteral("Downloads/") + QString::fromLatin1(name);
            // touch comes after sized because writing the file stamps it with the current time,
            // and the age has to be set back afterwards.
            home.sized(relative, 10'000).touch(relative, daysAgo(age));
        }
    }
};

TEST_F(LinuxHomeTest, theScanFindsWhatTheHomeHoldsWithItsPlacesAndFlags)
{
    // Reports org.running.App as running, so its cache row is expected with the in-use flag set
    // even though none of its files is open.
    const FakeRunningApps apps({QStringLiteral("org.running.App")});
    // The held file has to be open before the scan runs. If started() were false, the in-use flag
    // for org.held.Player would test nothing.
    const HeldFile player(home.path(".cache/org.held.Player/index.db"));
    ASSERT_TRUE(player.started());

    using Row = std::tuple<QString, QString, bool, QString>; // path below home, place, in use, name
    std::set<Row> found;
    // Each row keeps the path below home by dropping the root and its separator. For example, root
    // "/tmp/h" has size 6, so mid(7) leaves ".cache/pip".
    for (const Finding& f : JunkScanner::scan(Catalog::all(), {}))
        found.insert({f.path.mid(home.root().size() + 1), f.place.id, f.inUse, f.name()});

    const std::set<Row> expected{
        {".cache/org.example.Editor", "caches", false, "org.example.Editor"},
        {".cache/fontconfig", "caches", false, "fontconfig"},
        {".cache/org.held.Player", "caches", true, "org.held.Player"},
        {".cache/org.running.App", "caches", true, "org.running.App"},
        {".cache/pip", "tool-caches", false, "pip"},
        {".cache/go-build", "tool-caches", false, "go-build"},
        {".local/share/Trash/files/report.pdf", "trash", false, "Annual report.pdf"},
        {".local/share/Trash/files/no-record.bin", "trash", false, "no-record.bin"},
        {"Downloads/tool_1.0_amd64.deb", "old-installers", false, "tool_1.0_amd64.deb"},
        {"Downloads/tool-1.0.rpm", "old-installers", false, "tool-1.0.rpm"},
        {"Downloads/driver.run", "old-installers", false, "driver.run"},
        {"Downloads/app.flatpakref", "old-installers", false, "app.flatpakref"},
        {"Downloads/app_1.0.snap", "old-installers", false, "app_1.0.snap"},
    };
    // Comparing whole sets fails on an extra finding just as it does on a missing one.
    EXPECT_EQ(found, expected);
}

TEST_F(LinuxHomeTest, aToolCacheHeldOpenIsInUseToo)
{
    // A file open deep inside go-build/00 has to mark the whole .cache/go-build location as held.
    const HeldFile build(home.path(".cache/go-build/00/obj"));
    ASSERT_TRUE(build.started());
    // The running-process reading is taken once, after the file is opened, and the same reading is
    // used for every held() call.
    const JunkScanner::Running running = JunkScanner::readRunning();
    QHash<QString, bool> held;
    for (const Place& place : Catalog::all()) {
        for (const QString& path : place.locate())
            held.insert(path.mid(home.root().size() + 1), JunkScanner::held(place, path, running));
    }
    EXPECT_TRUE(held.value(QStringLiteral(".cache/go-build")));
    // The default of true makes a location the scan never found fail here instead of passing as
    // not held.
    EXPECT_FALSE(held.value(QStringLiteral(".cache/pip"), true));
    // The Trash and the installers are never anybody's cache.
    EXPECT_FALSE(held.value(QStringLiteral(".local/share/Trash/files/report.pdf"), true));
}

// Returns the catalog place with the given id. If there is none, it records a non-fatal failure
// and returns a default Place, so the calling test still finishes.
Place placeNamed(const QString& id)
{
    for (const Place& place : Catalog::all()) {
        if (place.id == id)
            return place;
    }
    ADD_FAILURE() << "no place " << id.toStdString();
    return {};
}

TEST_F(LinuxHomeTest, telegramsMediaHeldOpenStaysLikeACache)
{
    // Two account folders under one tdata, and a file is held open in only one of them.
    home.sized(".local/share/TelegramDesktop/tdata/user_data/media/clip.mp4", 30'000)
        .sized(".local/share/TelegramDesktop/tdata/user_data#2/media/photo.jpg", 30'000);
    const HeldFile clip(home.path(".local/share/TelegramDesktop/tdata/user_data/media/clip.mp4"));
    ASSERT_TRUE(clip.started());
    const Place telegram = placeNamed(QStringLiteral("telegram-media"));
    const JunkScanner::Running running = JunkScanner::readRunning();
    const QString tdata = home.path(".local/share/TelegramDesktop/tdata/");
    // Being held is judged per account folder. user_data is held because of clip.mp4, while
    // user_data#2, under the same tdata, is not.
    EXPECT_TRUE(JunkScanner::held(telegram, tdata + QStringLiteral("user_data"), running));
    EXPECT_FALSE(JunkScanner::held(telegram, tdata + QStringLiteral("user_data#2"), running));
}

// A process table and a control-group tree laid out like /proc and /sys, with
// one process of the current user.
class FakeMachine {
public:
    // m_tree is declared before m_machine, so it is constructed first and its paths are valid in
    // m_machine's initializer.
    FakeMachine() : m_machine(KernelMounts{m_tree.path(QStringLiteral("proc")), m_tree.path(QStringLiteral("sys"))})
    {
        // Creates proc and sys/fs/cgroup even for a case that lays out nothing, so both mount
        // paths exist.
        m_tree.dir(QStringLiteral("proc")).dir(QStringLiteral("sys/fs/cgroup"));
    }
    // A process running `program` (its exe link).
    void process(int pid, const QString& program)
    {
        m_tree.symlink(QStringLiteral("proc/%1/exe").arg(pid), program);
    }
    // A unit of the user's manager holding one process.
    void unit(const QString& name, int pid)
    {
        const QString user = QString::number(::getuid());
        m_tree.file(QStringLiteral("sys/fs/cgroup/user.slice/user-%1.slice/user@%1.service/app.slice/%2/cgroup.procs")
                        .arg(user, name),
                    QByteArray::number(pid) + '\n');
    }

private:
    TempTree m_tree;
    RunningApps::ScopedMachine m_machine;
};

TEST_F(LinuxHomeTest, telegramIsBusyByAnySignItRunsWith)
{
    struct Case {
        const char* name;
        std::function<void(FakeMachine&)> lay;
        bool busy;
    };
    // The exe name must match exactly, so telegram-desktop-helper is not busy. A Snap scope only
    // counts when it is Telegram's own, so the firefox scope is not busy.
    const QList<Case> cases{
        {"nothing of it runs",
         [](FakeMachine& m) {
             m.process(100, QStringLiteral("/usr/bin/gedit"));
             m.unit(QStringLiteral("snap.firefox.firefox-5d1e.scope"), 100);
         },
         false},
        {"the package's program, started from a terminal",
         [](FakeMachine& m) { m.process(4242, QStringLiteral("/usr/bin/telegram-desktop")); }, true},
        {"the tarball's program", [](FakeMachine& m) { m.process(4243, QStringLiteral("/home/ana/Telegram/Telegram")); },
         true},
        {"a program named after it elsewhere",
         [](FakeMachine& m) { m.process(4244, QStringLiteral("/usr/bin/telegram-desktop-helper")); }, false},
        {"its Snap's unit",
         [](FakeMachine& m) {
             m.unit(QStringLiteral("snap.telegram-desktop.telegram-desktop-0b4f2a.scope"), 4245);
         },
         true},
        {"its desktop entry's app unit",
         [](FakeMachine& m) { m.unit(QStringLiteral("app-gnome-org.telegram.desktop-4711.scope"), 4246); }, true},
    };
    // Creates the media folder so that busy() is asked about a path that exists.
    home.dir(QStringLiteral(".local/share/TelegramDesktop/tdata/user_data"));
    const Place telegram = placeNamed(QStringLiteral("telegram-media"));
    const QString media = home.path(".local/share/TelegramDesktop/tdata/user_data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh FakeMachine for each case, destroyed at the end of the iteration, so one case's
        // processes and units never reach the next.
        FakeMachine machine;
        c.lay(machine);
        EXPECT_EQ(telegram.busy(media), c.busy);
    }
}

TEST_F(LinuxHomeTest, everyItemTheCatalogLocatesCanBePutBackFromTheQuarantine)
{
    // Each relative path is resolved through HomeLayout and then cut back to below home, so the
    // file lands where the catalog looks for it on this platform.
    for (const char* relative :
         {"Library/Logs/app.log", ".npm/_cacache/x", ".gradle/caches/x", ".pub-cache/hosted/x", ".cocoapods/repos/x",
          "Library/Application Support/Adobe/Common/Media Cache/x", "Movies/CapCut/User Data/Cache/x",
          "Library/Group Containers/group.net.whatsapp.WhatsApp.shared/Message/Media/x",
          "Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/stable/account-1/postbox/media/x",
          ".local/state/app/log/app.log.1", ".local/share/xorg/Xorg.0.log.old", ".xsession-errors.old",
          ".npm/_logs/x", ".cargo/registry/cache/x", ".cargo/registry/src/x", "go/pkg/mod/x", ".m2/repository/x",
          ".local/share/pnpm/store/x", ".conda/pkgs/x", "miniconda3/pkgs/x", "anaconda3/pkgs/x",
          "miniforge3/pkgs/x", ".nuget/packages/x", ".cache/huggingface/x",
          ".local/share/TelegramDesktop/tdata/user_data/x",
          ".var/app/org.telegram.desktop/data/TelegramDesktop/tdata/user_data/x",
          "snap/telegram-desktop/7/.local/share/TelegramDesktop/tdata/user_data/x"})
        home.sized(HomeLayout::resolve(QString::fromUtf8(relative)).mid(home.root().size() + 1), 5'000);
    // Points the snap's "current" at revision 7, so the Snap Telegram folder can be reached
    // through it.
    home.symlink("snap/telegram-desktop/current", home.path("snap/telegram-desktop/7"));

    // The quarantine lives under home/q and uses the default allowed roots, which every located
    // path has to fall within.
    const Quarantine quarantine(home.path("q"), Quarantine::defaultAllowedRoots());
    QSet<QString> places;
    for (const Place& place : Catalog::all()) {
        for (const QString& path : place.locate()) {
            places.insert(place.id);
            EXPECT_TRUE(quarantine.safeOriginal(path)) << path.toStdString();
            // Trash items also carry their .trashinfo record, which has to pass the same check so
            // it can be put back with the file.
            if (const auto record = TrashFolder::recordOf(path)) {
                EXPECT_TRUE(quarantine.safeOriginal(*record)) << record->toStdString();
            }
        }
    }
    // Every place but the idle projects (made by their own finder) located
    // something here.
    EXPECT_EQ(places.size(), 11);
}

} // namespace
