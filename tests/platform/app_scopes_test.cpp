/*
 * Checks the readers that map systemd units, cgroup trees and /proc to apps. Two functions that
 * must agree parse unit names into app ids, and another parses them into snap names. Cgroup trees
 * written under a temporary root, in each of three layouts, are scanned per user id for populated
 * scopes and their pids. Desktop entries are parsed, found by id and loaded from a folder list,
 * and a fake /proc is read for times, memory and pids.
 */
#include "platform/app_scopes.h"
#include "platform/desktop_entries.h"
#include "platform/process_table.h"
#include "platform/running_apps.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QStandardPaths>

namespace {

// Both namespaces read unit names with one parser.
TEST(AppScopes, appUnitsNameTheirApplicationId)
{
    struct Case {
        const char* unit;
        std::optional<QString> id;
    };
    // "\x2d" is an escaped "-", and multi-byte escapes decode as UTF-8, so "caf\xc3\xa9" gives
    // café. A launcher part such as "gnome" is optional, and an "@" instance ends a .service's id.
    // Escapes yielding "/", a leading dot, NUL, bad or short hex, a missing id, slices, other
    // units and other suffixes give no id.
    const Case cases[] = {
        {"app-gnome-org.gnome.Calculator-4711.scope", QStringLiteral("org.gnome.Calculator")},
        {"app-flatpak-org.mozilla.firefox-123456.scope", QStringLiteral("org.mozilla.firefox")},
        {"app-org.kde.konsole-0f3a9b.scope", QStringLiteral("org.kde.konsole")},
        {"app-gnome-firefox\\x2desr-9.scope", QStringLiteral("firefox-esr")},
        {"app-gnome-xdg\\x2duser\\x2ddirs-42.scope", QStringLiteral("xdg-user-dirs")},
        {"app-gnome-caf\\xc3\\xa9-5.scope", QStringLiteral("caf\u00e9")},
        {"app-code-77.scope", QStringLiteral("code")},
        {"app-org.kde.dolphin@a1b2.service", QStringLiteral("org.kde.dolphin")},
        {"app-gnome-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service",
         QStringLiteral("org.gnome.Evolution-alarm-notify")},
        // An unescaped "-" leaves the launcher and the id ambiguous.
        {"app-gnome-xdg-user-dirs-42.scope", std::nullopt},
        {"app-gnome-a-b-1.scope", std::nullopt},
        {"app-gnome-org.x-.scope", std::nullopt},
        {"app-gnome-..\\x2f..\\x2fetc-1.scope", std::nullopt},
        {"app-gnome-\\x2fetc\\x2fpasswd-1.scope", std::nullopt},
        {"app-gnome-.hidden-1.scope", std::nullopt},
        {"app-gnome-nul\\x00-1.scope", std::nullopt},
        {"app-gnome-bad\\xZZ-1.scope", std::nullopt},
        {"app-gnome-cut\\x2-1.scope", std::nullopt},
        {"app-1.scope", std::nullopt},
        {"app.slice", std::nullopt},
        {"app-org.gnome.Terminal.slice", std::nullopt},
        {"dbus.service", std::nullopt},
        {"session-2.scope", std::nullopt},
        {"app-gnome-x-1.mount", std::nullopt},
    };
    // AppScopes::appIdOfUnit and RunningApps::idFromUnit must give the same answer for each case.
    for (const Case& c : cases) {
        const QString unit = QString::fromLatin1(c.unit);
        EXPECT_EQ(AppScopes::appIdOfUnit(unit), c.id) << c.unit;
        EXPECT_EQ(RunningApps::idFromUnit(unit), c.id) << c.unit;
    }
}

TEST(AppScopes, snapUnitsNameTheirSnapWhereverTheyLie)
{
    struct Case {
        const char* unit;
        std::optional<QString> snap;
    };
    // The snap name is the field after "snap." and must be lowercase and non-empty, with at least
    // one more field before the suffix. Hooks and .service units count; the "snap-" form and
    // .mount do not.
    const Case cases[] = {
        {"snap.telegram-desktop.telegram-desktop-0b4f2a9c-1d2e-4f3a-9b8c-7d6e5f4a3b2c.scope",
         QStringLiteral("telegram-desktop")},
        {"snap.firefox.firefox-1.scope", QStringLiteral("firefox")},
        {"snap.spotify.hook.configure-77.scope", QStringLiteral("spotify")},
        {"snap.lxd.daemon.service", QStringLiteral("lxd")},
        {"snap.Bad.app-1.scope", std::nullopt},
        {"snap..app-1.scope", std::nullopt},
        {"snap.firefox.scope", std::nullopt},
        {"snap-firefox-1.scope", std::nullopt},
        {"snap.firefox.firefox-1.mount", std::nullopt},
        {"app-gnome-firefox-1.scope", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppScopes::snapOfUnit(QString::fromLatin1(c.unit)), c.snap) << c.unit;

    // In the user's manager or beside it, with processes left.
    TempTree t;
    // telegram lives under the user manager with pid 42 and firefox directly under the user's
    // slice with 43. spotify is empty with "populated 0", and vlc belongs to user 1001.
    const QString user = QStringLiteral("sys/fs/cgroup/user.slice/user-1000.slice/");
    t.file(user + QStringLiteral("user@1000.service/app.slice/snap.telegram-desktop.telegram-desktop-1.scope/cgroup.procs"),
           "42\n")
        .file(user + QStringLiteral("snap.firefox.firefox-2.scope/cgroup.procs"), "43\n")
        .file(user + QStringLiteral("snap.spotify.spotify-3.scope/cgroup.procs"), "")
        .file(user + QStringLiteral("snap.spotify.spotify-3.scope/cgroup.events"), "populated 0\n")
        .file(QStringLiteral("sys/fs/cgroup/user.slice/user-1001.slice/snap.vlc.vlc-4.scope/cgroup.procs"), "44\n");
    const KernelMounts roots{t.path(QStringLiteral("proc")), t.path(QStringLiteral("sys"))};
    // Only snaps with processes under user 1000's slice count: spotify has none, and vlc is
    // another user's.
    EXPECT_EQ(AppScopes::snaps(1000, roots), (QSet<QString>{QStringLiteral("telegram-desktop"), QStringLiteral("firefox")}));
    EXPECT_TRUE(AppScopes::snaps(1002, roots).isEmpty());
}

TEST(AppScopes, listFindsTheUserManagerInEveryCgroupLayout)
{
    const QString manager = QStringLiteral("/user.slice/user-1000.slice/user@1000.service/app.slice/");
    struct Case {
        const char* label;
        const char* base;
    };
    const Case cases[] = {
        {"unified", "sys/fs/cgroup"},
        {"hybrid", "sys/fs/cgroup/unified"},
        {"legacy", "sys/fs/cgroup/systemd"},
    };
    for (const Case& c : cases) {
        TempTree t;
        const QString app = QString::fromLatin1(c.base) + manager;
        // Editor's pids include those of its nested worker group, giving 10, 11, 12. Gone has no
        // processes and is left out.
        t.file(app + QStringLiteral("app-gnome-org.example.Editor-1.scope/cgroup.procs"), "10\n11\n")
            .file(app + QStringLiteral("app-gnome-org.example.Editor-1.scope/worker/cgroup.procs"), "12\n")
            .file(app + QStringLiteral("app-gnome-org.example.Gone-2.scope/cgroup.events"), "populated 0\n");
        EXPECT_EQ(AppScopes::list(1000, {{}, t.path(QStringLiteral("sys"))}),
                  (QList<AppScope>{{QStringLiteral("app-gnome-org.example.Editor-1.scope"),
                                    QStringLiteral("org.example.Editor"), {10, 11, 12}}}))
            << c.label;
        EXPECT_TRUE(AppScopes::list(1001, {{}, t.path(QStringLiteral("sys"))}).isEmpty()) << c.label;
    }
}

TEST(DesktopEntries, parseReadsTheEntryGroupOnly)
{
    struct Case {
        const char* label;
        QByteArray text;
        std::optional<DesktopApp> app;
    };
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nName=Files\nName[es]=Archivos\nName[de]=Dateien\n",
         DesktopApp{{}, QStringLiteral("Files"), QStringLiteral("Archivos"), true}},
        {"escapes and spaces", "# c\n[Desktop Entry]\nName = Tab\\tand\\sspace\\\\\nType=Application\n",
         DesktopApp{{}, QStringLiteral("Tab\tand space\\"), {}, true}},
        {"hidden from the launcher", "[Desktop Entry]\nType=Application\nName=Agent\nNoDisplay=true\n",
         DesktopApp{{}, QStringLiteral("Agent"), {}, false}},
        {"action group does not override", "[Desktop Entry]\nType=Application\nName=Main\n"
                                           "[Desktop Action new]\nName=New window\nNoDisplay=true\n",
         DesktopApp{{}, QStringLiteral("Main"), {}, true}},
        {"a link, not an application", "[Desktop Entry]\nType=Link\nName=Site\n", std::nullopt},
        {"no name", "[Desktop Entry]\nType=Application\n", std::nullopt},
        {"garbage", QByteArray("\xff\x00\x01[[[=\n", 7), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopEntries::parse(c.text), c.app) << c.label;
}

TEST(DesktopEntries, findRefusesIdsThatNamePaths)
{
    // The tree is made in the writable applications folder, where find looked up the entry below.
    TempTree apps(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
    apps.file(QStringLiteral("org.example.Found.desktop"), "[Desktop Entry]\nType=Application\nName=Found\n");
    apps.file(QStringLiteral("sub/inner.desktop"), "[Desktop Entry]\nType=Application\nName=Inner\n");
    const auto found = DesktopEntries::find(QStringLiteral("org.example.Found"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, apps.path(QStringLiteral("org.example.Found.desktop")));
    // inner.desktop exists, yet an id holding a "/" is refused, and so is one climbing out with
    // "..".
    EXPECT_FALSE(DesktopEntries::find(QStringLiteral("sub/inner")));
    EXPECT_FALSE(DesktopEntries::find(QStringLiteral("../applications/org.example.Found")));
    EXPECT_FALSE(DesktopEntries::find(QStringLiteral("org.example.Missing")));
}

TEST(DesktopEntries, loadReadsSmallRegularFilesOnly)
{
    TempTree t;
    const QByteArray entry = "[Desktop Entry]\nType=Link\nName=Second\nHidden=true\nNoDisplay=true\n";
    // The first folder's big.desktop is 300 KiB and its folder.desktop is a directory, so load
    // passes both over and returns the second folder's files.
    t.file(QStringLiteral("first/big.desktop"), QByteArray(300 * 1024, '#'))
        .dir(QStringLiteral("first/folder.desktop"))
        .file(QStringLiteral("second/big.desktop"), entry)
        .file(QStringLiteral("second/folder.desktop"), entry)
        .file(QStringLiteral("second/.dot.desktop"), entry);
    const QStringList folders{t.path(QStringLiteral("first")), t.path(QStringLiteral("second"))};
    for (const QString& id : {QStringLiteral("big"), QStringLiteral("folder")}) {
        const auto found = DesktopEntries::load(folders, id);
        ASSERT_TRUE(found) << qPrintable(id);
        // load returns the entry as written, with Type=Link, Hidden and NoDisplay included.
        EXPECT_EQ(*found, (DesktopEntry{t.path(QStringLiteral("second/") + id + QStringLiteral(".desktop")),
                                        QStringLiteral("Link"), QStringLiteral("Second"), {}, true, true, {}, {}, {}, {}}));
    }
    // A leading dot finds nothing, though .dot.desktop exists; an embedded NUL in the id finds
    // nothing either.
    EXPECT_FALSE(DesktopEntries::load(folders, QStringLiteral(".dot")));
    EXPECT_FALSE(DesktopEntries::load(folders, QStringLiteral("nul") + QChar(0)));
}

TEST(ProcessTable, statAndStatusOfOddProcesses)
{
    TempTree t;
    const KernelMounts roots{t.path(QStringLiteral("proc")), {}};
    // The name "a) b (c)" holds parentheses, so the fields after it can be found only after the
    // last ")". 12345 sits in the 22nd field, the start time in proc(5)'s layout.
    t.file(QStringLiteral("proc/10/stat"),
           "10 (a) b (c)) R 1 1 1 0 -1 0 0 0 0 0 7 3 0 0 20 0 1 0 12345 0 0\n")
        .file(QStringLiteral("proc/10/status"), "Name:\ta) b (c\nRssAnon:\t 100 kB\nVmSwap:\t 20 kB\n")
        .file(QStringLiteral("proc/11/stat"), "11 (short) R 1 1\n")
        .file(QStringLiteral("proc/12/status"), "Name:\tkthreadd\nState:\tS\n")
        .dir(QStringLiteral("proc/self"))
        .dir(QStringLiteral("proc/0"))
        .dir(QStringLiteral("proc/12x"));
    EXPECT_EQ(ProcessTable::times(10, roots), (ProcessTimes{10, 12345}));
    // RssAnon 100 kB plus VmSwap 20 kB gives 120 kB, or 122,880 bytes.
    EXPECT_EQ(ProcessTable::memory(10, roots), 120 * 1024);
    EXPECT_FALSE(ProcessTable::times(11, roots));
    EXPECT_EQ(ProcessTable::memory(12, roots), 0) << "a kernel thread holds no user memory";
    EXPECT_FALSE(ProcessTable::times(13, roots));
    EXPECT_FALSE(ProcessTable::memory(13, roots));
    // Only numeric names above zero count, so self, 0 and 12x are left out; 12 is listed though it
    // has no stat file.
    EXPECT_EQ(ProcessTable::allPids(roots), (QList<qint32>{10, 11, 12}));
}

} // namespace
