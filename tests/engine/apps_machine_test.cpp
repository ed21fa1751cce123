/*
 * Builds a small Debian machine in two temporary trees, one in place of the filesystem root and
 * one in place of the home folder, and checks what AppsScanner::installed() and unused() report
 * from them. SetUp writes launcher entries, dpkg's file lists and status database, Flatpak and
 * Snap layouts, a home AppImage and local app and GNOME Shell's application_state, then backdates
 * file times. ScopedHome and MachineRoot::Scoped point the scanner at the two trees for each test,
 * and XDG_DATA_DIRS is unset during the test and put back in TearDown.
 */
#include "engine/apps/apps_scanner.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/machine_root.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>

#include <map>
#include <optional>

namespace {

using Origin = InstalledApp::Origin;

QString s(const char* text) { return QString::fromUtf8(text); }

QByteArray entry(const QByteArray& keys)
{
    // A minimal launcher entry; the given keys follow Type=Application, and the trailing newline
    // ends the last of them.
    return "[Desktop Entry]\nType=Application\n" + keys + "\n";
}

// A Debian desktop as a user has it: a base-system app, an app a
// metapackage brings, an app the user chose, a system Flatpak, a Snap, an
// AppImage and a user's own app, with GNOME Shell's record of use.
class AppsMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the language preference so the scan does not depend on one left by another test.
        Defaults::standard().set(Prefs::Key::language, s("en"));
        // An outer XDG_DATA_DIRS is saved before it is unset, so TearDown can restore it.
        if (qEnvironmentVariableIsSet("XDG_DATA_DIRS"))
            m_dataDirs = qgetenv("XDG_DATA_DIRS");
        qunsetenv("XDG_DATA_DIRS");
        // The home root as bytes, spliced into Exec lines and the use record that must name
        // absolute paths in the home tree.
        const QByteArray h = m_home.root().toUtf8();
        // In the status database sysmon is Priority: important, texted is a Depends of a section
        // metapackages package, and a stanza with no fields comes before gimp's, whose version the
        // test still expects to be read; gimp-plugins depends on gimp but has no launcher. The
        // Flatpak's current and active links lead to the abc deployment, and the Snap's size comes
        // from its .snap file.
        m_system
            // The base system's monitor (Priority: important).
            .file(s("usr/share/applications/sysmon.desktop"), entry("Name=System Monitor\nExec=/usr/bin/sysmon"))
            .sized(s("usr/bin/sysmon"), 40'000)
            .file(s("var/lib/dpkg/info/sysmon.list"), "/.\n/usr\n/usr/bin/sysmon\n/usr/share/applications/sysmon.desktop\n")
            // The editor the desktop's metapackage depends on.
            .file(s("usr/share/applications/texted.desktop"), entry("Name=Text Editor\nExec=/usr/bin/texted"))
            .sized(s("usr/bin/texted"), 60'000)
            .file(s("var/lib/dpkg/info/texted:amd64.list"),
                  "/usr/bin/texted\n/usr/share/applications/texted.desktop\n")
            // The user's own choice: its list names a folder, a link, a
            // missing file and lines that are no paths.
            .file(s("usr/share/applications/gimp.desktop"), entry("Name=GIMP\nExec=/usr/bin/gimp %U"))
            .sized(s("usr/bin/gimp"), 300'000)
            .sized(s("usr/lib/gimp/plug-in"), 120'000)
            .symlink(s("usr/bin/gimp-2.10"), s("gimp"))
            .file(s("var/lib/dpkg/info/gimp.list"),
                  "/.\n/usr\n/usr/bin\n/usr/bin/gimp\n/usr/bin/gimp-2.10\n/usr/lib/gimp\n/usr/lib/gimp/plug-in\n"
                  "/usr/lib/gimp/gone\nnot a path\n\n/usr/share/applications/gimp.desktop\n")
            .file(s("var/lib/dpkg/status"),
                  "Package: sysmon\nStatus: install ok installed\nPriority: important\nSection: admin\n"
                  "Installed-Size: 9999\nVersion: 1.0\n\n"
                  "Package: desktop-meta\nStatus: install ok installed\nPriority: optional\nSection: metapackages\n"
                  "Depends: texted (>= 2.0), libc6 | libc7\nVersion: 5\n\n"
                  "Package: texted\nStatus: install ok installed\nPriority: optional\nSection: editors\n"
                  "Architecture: amd64\nVersion: 2.1\n\n"
                  "this stanza is not one\n\n"
                  "Package: gimp\nStatus: install ok installed\nPriority: optional\nSection: graphics\n"
                  "Depends: libc6\nVersion: 2.10.34-1\nInstalled-Size: 1\n\n"
                  "Package: gimp-plugins\nStatus: install ok installed\nDepends: gimp (= 2.10.34-1)\n\n")
            // A Flatpak installed for all users.
            .file(s("var/lib/flatpak/exports/share/applications/org.example.Maps.desktop"),
                  entry("Name=Maps\nX-Flatpak=org.example.Maps"))
            .symlink(s("var/lib/flatpak/app/org.example.Maps/current"), s("x86_64/stable"))
            .symlink(s("var/lib/flatpak/app/org.example.Maps/x86_64/stable/active"), s("abc"))
            .file(s("var/lib/flatpak/app/org.example.Maps/x86_64/stable/abc/metadata"),
                  "[Application]\nname=org.example.Maps\n")
            .sized(s("var/lib/flatpak/app/org.example.Maps/x86_64/stable/abc/files/bin/maps"), 200'000)
            // A Snap.
            .file(s("var/lib/snapd/desktop/applications/player_player.desktop"), entry("Name=Player"))
            .symlink(s("snap/player/current"), s("72"))
            .file(s("snap/player/72/meta/snap.yaml"), "name: player\nversion: '1.2.3'\n")
            .sized(s("var/lib/snapd/snaps/player_72.snap"), 400'000);

        // The AppImage's Exec is quoted, Notes runs a program in ~/.local/bin, and the Flatpak has
        // a per-user data folder in ~/.var/app whose times date its use.
        m_home
            .sized(s("Applications/Tool.AppImage"), 500'000)
            .file(s(".local/share/applications/tool.desktop"),
                  entry("Name=Tool\nExec=\"" + h + "/Applications/Tool.AppImage\""))
            .sized(s(".local/bin/notes"), 30'000)
            .file(s(".local/share/applications/notes.desktop"), entry("Name=Notes\nExec=" + h + "/.local/bin/notes"))
            .dir(s(".var/app/org.example.Maps/config"))
            // GNOME Shell's record: GIMP 100 days ago, the editor 10, Notes
            // yesterday; an entry without a date and one of another shape.
            .file(s(".local/share/gnome-shell/application_state"),
                  "<?xml version=\"1.0\"?>\n<application-state>\n  <context id=\"\">\n"
                  "    <application id=\"gimp.desktop\" score=\"3\" last-seen=\"" + seconds(daysAgo(100)) + "\"/>\n"
                  "    <application id=\"texted.desktop\" score=\"9\" last-seen=\"" + seconds(daysAgo(10)) + "\"/>\n"
                  "    <application id=\"notes.desktop\" score=\"1\" last-seen=\"" + seconds(daysAgo(1)) + "\"/>\n"
                  "    <application id=\"sysmon.desktop\" score=\"1\" last-seen=\"soon\"/>\n"
                  "    <application id=\"player_player.desktop\"/>\n"
                  "  </context>\n</application-state>\n");
        // The AppImage was last read 200 days ago; Notes' program 300 days
        // ago, which GNOME's record overrides; the Flatpak's data changed 5
        // days ago.
        m_home.touch(s("Applications/Tool.AppImage"), daysAgo(200))
            .touch(s(".local/bin/notes"), daysAgo(300))
            .touch(s(".var/app/org.example.Maps/config"), daysAgo(5))
            .touch(s(".var/app/org.example.Maps"), daysAgo(40));
    }

    void TearDown() override
    {
        // Restores XDG_DATA_DIRS only if SetUp found it set.
        if (m_dataDirs)
            qputenv("XDG_DATA_DIRS", *m_dataDirs);
    }

    // Counts back from one moment fixed for the whole binary, so the dates written in SetUp and
    // those expected later agree to the second.
    static QDateTime daysAgo(int days)
    {
        // Whole seconds, as the records keep them.
        return QDateTime::fromSecsSinceEpoch(s_now.toSecsSinceEpoch() - qint64(days) * 86'400, Qt::UTC);
    }
    // last-seen holds seconds since the epoch.
    static QByteArray seconds(const QDateTime& when) { return QByteArray::number(when.toSecsSinceEpoch()); }

    // Indexes one scan by bundleID so rows can be looked up by id.
    std::map<QString, InstalledApp> byId() const
    {
        std::map<QString, InstalledApp> out;
        for (const InstalledApp& a : AppsScanner::installed())
            out[a.bundleID] = a;
        return out;
    }

    // One value for every test in the binary.
    static inline const QDateTime s_now = QDateTime::currentDateTimeUtc();
    std::optional<QByteArray> m_dataDirs;
    TempTree m_home;
    TempTree m_system;
    // Declared after the trees they redirect to, so they are set up once the roots exist and
    // undone before the trees are removed.
    ScopedHome m_scopedHome{m_home.root()};
    MachineRoot::Scoped m_root{m_system.root()};
};

TEST_F(AppsMachine, listsEveryLauncherAppWithItsOriginSizeUseAndBaseSystemFlag)
{
    const auto apps = byId();
    // Sizes are measured from the trees rather than written out, so they match what the filesystem
    // reports.
    const auto sys = [&](const char* relative) { return DiskUsage::size(m_system.path(s(relative))); };
    const auto home = [&](const char* relative) { return DiskUsage::size(m_home.path(s(relative))); };
    struct Row {
        const char* id;
        Origin origin;
        QString name;
        qint64 bytes;
        std::optional<QDateTime> used;
        bool base;
    };
    // A package's bytes are the listed files that exist: gimp counts its program, the plug-in and
    // its entry, while folder lines, the link, the missing file and non-path lines add nothing.
    // sysmon's last-seen is not a number, so it has no date; Maps is dated by its config folder at
    // 5 days, not by its top data folder at 40; Notes takes GNOME's 1 day over its program's 300;
    // texted and sysmon are expected with the isApple flag set, the rest without.
    const std::vector<Row> expected{
        {"sysmon", Origin::package, s("System Monitor"), sys("usr/bin/sysmon") + sys("usr/share/applications/sysmon.desktop"),
         std::nullopt, true},
        {"texted", Origin::package, s("Text Editor"), sys("usr/bin/texted") + sys("usr/share/applications/texted.desktop"),
         daysAgo(10), true},
        {"gimp", Origin::package, s("GIMP"),
         sys("usr/bin/gimp") + sys("usr/lib/gimp/plug-in") + sys("usr/share/applications/gimp.desktop"), daysAgo(100),
         false},
        {"org.example.Maps", Origin::systemFlatpak, s("Maps"),
         DiskUsage::walk(m_system.path(s("var/lib/flatpak/app/org.example.Maps/x86_64/stable/abc"))), daysAgo(5), false},
        {"player_player", Origin::snap, s("Player"), sys("var/lib/snapd/snaps/player_72.snap"), std::nullopt, false},
        {"tool", Origin::appImage, s("Tool"), home("Applications/Tool.AppImage"), daysAgo(200), false},
        {"notes", Origin::local, s("Notes"), home(".local/bin/notes") + home(".local/share/applications/notes.desktop"),
         daysAgo(1), false},
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(row.id);
        const auto found = apps.find(s(row.id));
        ASSERT_NE(found, apps.end());
        const InstalledApp& a = found->second;
        EXPECT_EQ(a.origin, row.origin);
        EXPECT_EQ(a.name, row.name);
        EXPECT_EQ(a.bytes, row.bytes);
        // Guards against every expected size being zero, which would let the equality pass without
        // measuring anything.
        EXPECT_GT(a.bytes, 0);
        EXPECT_EQ(a.lastUsed, row.used);
        EXPECT_EQ(a.isApple, row.base);
    }
    // No other app appears: gimp-plugins has no launcher, so the seven rows are all there is.
    EXPECT_EQ(apps.size(), expected.size());
    EXPECT_EQ(apps.at(s("gimp")).package, s("gimp"));
    EXPECT_EQ(apps.at(s("texted")).package, s("texted"));
    EXPECT_EQ(apps.at(s("gimp")).version, s("2.10.34-1"));
}

TEST_F(AppsMachine, unusedIsWhatWasLastUsedOverNinetyDaysAgoAndIsNotTheBaseSystems)
{
    QStringList ids;
    // Ninety days is the cut: gimp at 100 and tool at 200 pass, texted at 10 and notes at 1 are
    // recent, sysmon and player have no date.
    for (const InstalledApp& a : AppsScanner::unused(AppsScanner::installed(), s_now))
        ids << a.bundleID;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{s("gimp"), s("tool")}));
}

TEST_F(AppsMachine, aDamagedRecordOfUseDatesNothingFromIt)
{
    // The record breaks off inside an element, so even gimp's complete entry before the break
    // dates nothing.
    m_home.file(s(".local/share/gnome-shell/application_state"),
                "<application-state><context id=\"\"><application id=\"gimp.desktop\" last-seen=\"12\"/>"
                "<application id=\"texted.desktop\" last-seen=\"99\"");
    const auto apps = byId();
    EXPECT_EQ(apps.at(s("gimp")).lastUsed, std::nullopt);
    EXPECT_EQ(apps.at(s("texted")).lastUsed, std::nullopt);
    // With GNOME's record unusable, Notes falls back to its program's access time of 300 days.
    EXPECT_EQ(apps.at(s("notes")).lastUsed, daysAgo(300)) << "the program's own access time answers next";
    EXPECT_EQ(apps.at(s("tool")).lastUsed, daysAgo(200));
}

TEST_F(AppsMachine, listingTheAppsLeavesTheExecutablesAccessTimesAsTheyWere)
{
    (void)AppsScanner::installed();
    (void)AppsScanner::installed();
    // Scanning twice must not refresh the AppImage's access time; otherwise the third scan would
    // date it near now instead of 200 days ago.
    EXPECT_EQ(byId().at(s("tool")).lastUsed, daysAgo(200));
}

} // namespace
