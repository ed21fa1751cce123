/*
 * Checks how installed apps are read from a Linux desktop's launcher entries, how their leftovers
 * are found and how they are uninstalled. A fixture builds a temporary home and a temporary
 * machine root, and points the home, XDG_CONFIG_HOME, XDG_DATA_DIRS and MachineRoot at them. It
 * fills them with Flatpak, dpkg, Snap, AppImage and hand-made entries. Tests call
 * AppsScanner::installed, LauncherApps::list, AppsScanner::leftovers and AppsScanner::uninstall,
 * then compare origin, id, name, version, size and trash results. A shell script written as
 * usr/bin/flatpak under the machine root acts as the Flatpak tool, so each test controls its
 * output, exit code and effects.
 */
#include "engine/apps/launcher_apps.h"
#include "engine/apps/apps_scanner.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/machine_root.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <map>

namespace {

using Origin = InstalledApp::Origin;

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // Any previous value is saved before the variable is set, or unset when value is std::nullopt,
    // so the destructor can put it back.
    ScopedEnv(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Restores the saved value, or unsets the variable if it was not set before.
    ~ScopedEnv()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    // Copying is deleted so the restore runs exactly once per scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the fixture passes string
    // literals.
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

// Wraps keys in a main [Desktop Entry] group of type Application. A comment line comes before it,
// and a second action group whose Name is Other comes after. The expected names show that a
// listing reads Name only from the main group.
QByteArray entry(const QByteArray& keys)
{
    return "# written by hand\n[Desktop Entry]\nType=Application\n" + keys + "\n[Desktop Action new]\nName=Other\n";
}

QString s(const char* text) { return QString::fromUtf8(text); }

// A home folder and a machine laid out as a Linux desktop has them: a user
// and a system Flatpak with their deployments, a Debian package's entry with
// dpkg's records, a Snap, an AppImage with its integration entry and icon, a
// bare AppImage, a user's own app, a user entry hiding a system one, and
// entries that must not be listed or trusted.
class LauncherFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from English names, because some tests switch to Spanish and set
        // English back only after listing.
        Defaults::standard().set(Prefs::Key::language, s("en"));
        // h is the absolute home root, embedded in Exec lines that must name real files.
        const QString h = m_home.root();
        // The user's exported Flatpak and its deployment.
        m_home
            .file(s(".local/share/flatpak/exports/share/applications/org.example.User.desktop"),
                  entry("Name=User App\nName[es]=App del usuario\nExec=/usr/bin/flatpak run org.example.User\n"
                        "Icon=org.example.User\nX-Flatpak=org.example.User"))
            .symlink(s(".local/share/flatpak/app/org.example.User/current"), s("x86_64/stable"))
            .symlink(s(".local/share/flatpak/app/org.example.User/x86_64/stable/active"), s("def456"))
            .file(s(".local/share/flatpak/app/org.example.User/x86_64/stable/def456/metadata"),
                  "[Application]\nname=org.example.User\nruntime=org.example.Platform/x86_64/1\n")
            .sized(s(".local/share/flatpak/app/org.example.User/x86_64/stable/def456/files/bin/user"), 300'000)
            .file(s(".local/share/flatpak/app/org.example.User/x86_64/stable/def456/files/share/metainfo/"
                    "org.example.User.metainfo.xml"),
                  "<?xml version=\"1.0\"?><component><id>org.example.User</id><releases>"
                  "<release version=\"4.1\" date=\"2026-01-01\"/><release version=\"4.0\"/></releases></component>")
            // An AppImage with what its integration wrote.
            .sized(s("Applications/Tool-1.0-x86_64.AppImage"), 600'000)
            .file(s(".local/share/applications/appimagekit_1234-Tool.desktop"),
                  entry("Name=Tool\nExec=\"" + (h + s("/Applications/Tool-1.0-x86_64.AppImage")).toUtf8()
                        + "\" %U\nIcon=appimagekit_1234_tool\nX-AppImage-Version=1.0"))
            .sized(s(".local/share/icons/hicolor/256x256/apps/appimagekit_1234_tool.png"), 9'000)
            .file(s(".local/share/icons/hicolor/scalable/apps/appimagekit_1234_tool.svg"), "<svg/>")
            // AppImages without an entry; a link is not one.
            .sized(s("Applications/Bare.AppImage"), 100'000)
            .symlink(s("Applications/Zero.AppImage"), s("/dev/zero"))
            // The user's own app, and an entry whose program is gone.
            .sized(s(".local/bin/mytool"), 50'000)
            .file(s(".local/share/applications/mytool.desktop"),
                  entry("Name=MyTool\nExec=env LANG=C " + (h + s("/.local/bin/mytool")).toUtf8() + " --start"))
            .file(s(".local/share/applications/gone.desktop"),
                  entry("Name=Gone\nExec=" + (h + s("/.local/bin/gone")).toUtf8()))
            // Shell characters are never run: the entry names /bin/sh.
            .file(s(".local/share/applications/evil.desktop"),
                  entry("Name=Evil\nExec=sh -c \"touch " + (h + s("/pwned")).toUtf8() + "; rm -rf ~\"\nTryExec=sh -c "
                        "\"touch " + (h + s("/pwned")).toUtf8() + "\""))
            // The user's copy of a system entry hides it.
            .file(s(".local/share/applications/editor.desktop"), entry("Name=My Editor\nExec=/usr/bin/editor --fancy"));

        // The dpkg .list files own gimp.desktop and editor.desktop. unowned.desktop appears only
        // in an .md5sums file, so it stays a plain system entry. In the status file, the indented
        // Package line continues the Description field and does not start a record. The Flatpak
        // active link and the Snap current link select the deployment and revision whose sizes the
        // tests expect.
        m_system
            .file(s("usr/share/applications/gimp.desktop"),
                  entry("Name=GNU Image Manipulation Program\nName[es]=Programa de manipulación de imágenes GNU\n"
                        "Exec=/usr/bin/gimp %U\nIcon=gimp"))
            .file(s("usr/share/applications/editor.desktop"), entry("Name=System Editor\nExec=/usr/bin/editor"))
            .file(s("usr/share/applications/unowned.desktop"), entry("Name=Handmade\nExec=/opt/handmade/run"))
            .file(s("usr/share/applications/kde4/sub.desktop"), entry("Name=Nested"))
            .file(s("usr/share/applications/nodisplay.desktop"), entry("Name=Helper\nNoDisplay=true"))
            .file(s("usr/share/applications/hidden.desktop"), entry("Name=Removed\nHidden=true"))
            .file(s("usr/share/applications/weblink.desktop"), "[Desktop Entry]\nType=Link\nName=Web\nURL=https://x\n")
            .file(s("usr/share/applications/huge.desktop"), entry("Name=Huge\n" + QByteArray(400'000, '#')))
            .symlink(s("usr/share/applications/zero.desktop"), s("/dev/zero"))
            .file(s("var/lib/dpkg/info/gimp.list"),
                  "/.\n/usr\n/usr/bin/gimp\n/usr/share/applications\n/usr/share/applications/gimp.desktop\n")
            .file(s("var/lib/dpkg/info/editor:amd64.list"), "/usr/share/applications/editor.desktop\n")
            .file(s("var/lib/dpkg/info/gimp.md5sums"), "/usr/share/applications/unowned.desktop\n")
            .file(s("var/lib/dpkg/status"),
                  "Package: editor\nStatus: install ok installed\nInstalled-Size: 700\nArchitecture: amd64\n"
                  "Version: 9.1\nDescription: an editor\n Package: fake\n\n"
                  "Package: gimp\nStatus: install ok installed\nPriority: optional\nInstalled-Size: 21000\n"
                  "Architecture: amd64\nVersion: 2.10.34-1\n\n"
                  "Package: gone\nStatus: deinstall ok config-files\nInstalled-Size: 5\n")
            // A system Flatpak.
            .file(s("var/lib/flatpak/exports/share/applications/org.example.System.desktop"),
                  entry("Name=System App\nX-Flatpak=org.example.System"))
            .symlink(s("var/lib/flatpak/app/org.example.System/current"), s("x86_64/stable"))
            .symlink(s("var/lib/flatpak/app/org.example.System/x86_64/stable/active"), s("abc123"))
            .file(s("var/lib/flatpak/app/org.example.System/x86_64/stable/abc123/metadata"),
                  "[Application]\nname=org.example.System\n")
            .sized(s("var/lib/flatpak/app/org.example.System/x86_64/stable/abc123/files/bin/sys"), 200'000)
            // A Snap.
            .file(s("var/lib/snapd/desktop/applications/player_player.desktop"), entry("Name=Player"))
            .symlink(s("snap/player/current"), s("72"))
            .file(s("snap/player/72/meta/snap.yaml"), "name: player\nversion: '1.2.3'\n")
            .sized(s("var/lib/snapd/snaps/player_72.snap"), 400'000);
    }

    // Installs a fake flatpak executable with mode 0755 under the machine root. Tests that never
    // call this see the missing-tool error.
    void withFlatpakTool(const QByteArray& script)
    {
        m_system.file(s("usr/bin/flatpak"), "#!/bin/sh\n" + script).chmod(s("usr/bin/flatpak"), 0755);
    }

    QString home(const char* relative) const { return m_home.path(s(relative)); }
    QString sys(const char* relative) const { return m_system.path(s(relative)); }

    // Keys AppsScanner::installed() by url, so tests can look apps up by path whatever order the
    // scanner returns.
    std::map<QString, InstalledApp> byUrl() const
    {
        std::map<QString, InstalledApp> out;
        for (const InstalledApp& a : AppsScanner::installed())
            out[a.url] = a;
        return out;
    }

    // Member order matters: both trees are built before the scoped objects that read their roots.
    // Destruction runs in reverse, so home, environment and machine root are restored before the
    // trees are destroyed.
    TempTree m_home;
    TempTree m_system;
    ScopedHome m_scopedHome{m_home.root()};
    ScopedEnv m_config{"XDG_CONFIG_HOME", QFile::encodeName(m_home.root() + s("/.config"))};
    // XDG_DATA_DIRS stays unset for the fixture's life.
    ScopedEnv m_dataDirs{"XDG_DATA_DIRS", std::nullopt};
    MachineRoot::Scoped m_root{m_system.root()};
};

TEST_F(LauncherFixture, listsWhatTheLauncherShowsWithItsOriginSizeAndSystemFlag)
{
    // A tool that succeeds on anything, so only its presence matters here.
    withFlatpakTool("exit 0\n");
    // Listing in Spanish picks Name[es] where an entry has one and plain Name otherwise; English
    // is restored right after.
    Defaults::standard().set(Prefs::Key::language, s("es"));
    const auto apps = byUrl();
    Defaults::standard().set(Prefs::Key::language, s("en"));

    struct Row {
        QString url;
        Origin origin;
        QString id;
        QString name;
        QString version;
        qint64 bytes;
        bool system;
        bool dated; // its program is the user's, so its access time dates it
    };
    // The user Flatpak's size is a walk of its active deployment, def456, reached through the
    // current and active links.
    const QString userDeploy = home(".local/share/flatpak/app/org.example.User/x86_64/stable/def456");
    // A dpkg-owned app is sized by its system entry file. For editor the system copy is measured
    // even though the user's copy is the one listed.
    const qint64 editorEntry = DiskUsage::size(sys("usr/share/applications/editor.desktop"));
    const qint64 gimpEntry = DiskUsage::size(sys("usr/share/applications/gimp.desktop"));
    // The user Flatpak takes version 4.1 from the first release in its metainfo. The AppImage is
    // listed by its file path, with id and version from its integration entry. Bare takes id and
    // name from its file name. mytool counts its entry plus the program after env LANG=C. gone and
    // evil count only their entry: gone's program is missing and evil's is /bin/sh. The nested
    // kde4 entry's id joins folder and file with a dash, and the Snap is sized by its revision 72
    // .snap file.
    const std::vector<Row> expected{
        {home(".local/share/flatpak/exports/share/applications/org.example.User.desktop"), Origin::userFlatpak,
         s("org.example.User"), s("App del usuario"), s("4.1"), DiskUsage::walk(userDeploy), false, false},
        {home("Applications/Tool-1.0-x86_64.AppImage"), Origin::appImage, s("appimagekit_1234-Tool"), s("Tool"),
         s("1.0"), DiskUsage::size(home("Applications/Tool-1.0-x86_64.AppImage")), false, true},
        {home("Applications/Bare.AppImage"), Origin::appImage, s("Bare"), s("Bare"), {},
         DiskUsage::size(home("Applications/Bare.AppImage")), false, true},
        {home(".local/share/applications/mytool.desktop"), Origin::local, s("mytool"), s("MyTool"), {},
         DiskUsage::size(home(".local/share/applications/mytool.desktop")) + DiskUsage::size(home(".local/bin/mytool")),
         false, true},
        {home(".local/share/applications/gone.desktop"), Origin::local, s("gone"), s("Gone"), {},
         DiskUsage::size(home(".local/share/applications/gone.desktop")), false, false},
        {home(".local/share/applications/evil.desktop"), Origin::local, s("evil"), s("Evil"), {},
         DiskUsage::size(home(".local/share/applications/evil.desktop")), false, false},
        {home(".local/share/applications/editor.desktop"), Origin::package, s("editor"), s("My Editor"), s("9.1"),
         editorEntry, false, false},
        {sys("usr/share/applications/gimp.desktop"), Origin::package, s("gimp"),
         s("Programa de manipulación de imágenes GNU"), s("2.10.34-1"), gimpEntry, false, false},
        {sys("usr/share/applications/unowned.desktop"), Origin::system, s("unowned"), s("Handmade"), {}, 0, false,
         false},
        {sys("usr/share/applications/kde4/sub.desktop"), Origin::system, s("kde4-sub"), s("Nested"), {}, 0, false,
         false},
        {sys("var/lib/flatpak/exports/share/applications/org.example.System.desktop"), Origin::systemFlatpak,
         s("org.example.System"), s("System App"), {},
         DiskUsage::walk(sys("var/lib/flatpak/app/org.example.System/x86_64/stable/abc123")), false, false},
        {sys("var/lib/snapd/desktop/applications/player_player.desktop"), Origin::snap, s("player_player"),
         s("Player"), s("1.2.3"), DiskUsage::size(sys("var/lib/snapd/snaps/player_72.snap")), false, false},
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(qPrintable(row.url));
        const auto found = apps.find(row.url);
        ASSERT_NE(found, apps.end());
        const InstalledApp& a = found->second;
        EXPECT_EQ(a.origin, row.origin);
        EXPECT_EQ(a.bundleID, row.id);
        EXPECT_EQ(a.name, row.name);
        EXPECT_EQ(a.version, row.version);
        EXPECT_EQ(a.bytes, row.bytes);
        // bytes must never be negative.
        EXPECT_GT(row.bytes + 1, 0);
        // isApple is the system flag, and no app here expects it set.
        EXPECT_EQ(a.isApple, row.system);
        EXPECT_EQ(a.lastUsed.has_value(), row.dated) << "no record of use here but the user's own programs";
    }
    // Matching the expected count shows that nothing beyond those twelve was listed.
    EXPECT_EQ(apps.size(), expected.size()) << "hidden, NoDisplay, links, huge and device entries are not apps";
    // The AppImage's url is the program file, while entry points at its integration entry.
    EXPECT_EQ(apps.at(home("Applications/Tool-1.0-x86_64.AppImage")).entry,
              home(".local/share/applications/appimagekit_1234-Tool.desktop"));
    EXPECT_EQ(apps.at(home("Applications/Tool-1.0-x86_64.AppImage")).icon, s("appimagekit_1234_tool"));
    // evil.desktop's Exec and TryExec would create pwned in the home if a shell ran them.
    EXPECT_FALSE(QFileInfo::exists(home("pwned"))) << "nothing an entry names is run";

    // installed() itself returns apps by bytes, descending; equal sizes may appear in either
    // order.
    const QList<InstalledApp> sorted = AppsScanner::installed();
    for (qsizetype i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i - 1].bytes, sorted[i].bytes) << "largest first";
}

// Enough entries to be read on several threads: the same apps, in folder and
// name order, named in the language of the thread that asked, one app per
// Flatpak however many entries it exports.
TEST_F(LauncherFixture, aLongListingReadsAsAShortOneDoes)
{
    // Adds 120 own entries, Own 1000 to Own 1119, each with a Spanish name and an Exec naming no
    // file. Also adds 120 extra exports that carry the user Flatpak's X-Flatpak id.
    for (int i = 0; i < 120; ++i) {
        const QByteArray n = QByteArray::number(1000 + i);
        m_home.file(s(".local/share/applications/own-") + QString::fromLatin1(n) + s(".desktop"),
                    entry("Name=Own " + n + "\nName[es]=Propia " + n + "\nExec=/nowhere/own" + n));
        m_home.file(s(".local/share/flatpak/exports/share/applications/org.example.User.extra") + QString::fromLatin1(n)
                        + s(".desktop"),
                    entry("Name=Extra " + n + "\nX-Flatpak=org.example.User"));
    }
    Defaults::standard().set(Prefs::Key::language, s("es"));
    // LauncherApps::list is called directly with the current places while the language is Spanish.
    const QList<InstalledApp> apps = LauncherApps::list(LauncherApps::Places::current());
    Defaults::standard().set(Prefs::Key::language, s("en"));
    QStringList own;
    QStringList flatpaks;
    for (const InstalledApp& a : apps) {
        if (a.bundleID.startsWith(s("own-")))
            own << a.name;
        if (a.origin == Origin::userFlatpak)
            flatpaks << a.url;
    }
    QStringList expected;
    for (int i = 0; i < 120; ++i)
        expected << s("Propia ") + QString::number(1000 + i);
    // The Spanish names come in numeric order, which equals name order because every number has
    // four digits.
    EXPECT_EQ(own, expected);
    // All 121 entries naming org.example.User give a single app, listed under
    // org.example.User.desktop.
    EXPECT_EQ(flatpaks, QStringList{home(".local/share/flatpak/exports/share/applications/org.example.User.desktop")})
        << "the first of its entries stands for it";
    EXPECT_EQ(apps.size(), 12 + 120) << "the short listing's apps, and the new own ones";
}

TEST_F(LauncherFixture, withoutTheFlatpakToolAUserFlatpakStaysAndSaysWhy)
{
    // No flatpak tool is written in this test.
    const auto apps = byUrl();
    const InstalledApp& user = apps.at(home(".local/share/flatpak/exports/share/applications/org.example.User.desktop"));
    EXPECT_FALSE(user.isApple);
    // The error text is compared in English.
    Defaults::standard().set(Prefs::Key::language, s("en"));
    // No leftovers are passed, and nothing may be moved.
    const auto done = AppsScanner::uninstall(user, {});
    EXPECT_FALSE(done.appTrashed);
    EXPECT_EQ(done.error, s("Flatpak isn't installed here, so User App can't be removed. Nothing was changed."));
    // The deployment is left in place.
    EXPECT_TRUE(QFileInfo::exists(home(".local/share/flatpak/app/org.example.User/current")));
}

TEST_F(LauncherFixture, leftoversOfEachKind)
{
    withFlatpakTool("exit 0\n");
    // Leftover candidates: the Flatpak's data and config folders and an autostart entry, plus
    // config or data folders named tool, mytool, evil and gimp.
    m_home.dir(s(".var/app/org.example.User/data"))
        .dir(s(".config/org.example.User"))
        .file(s(".config/autostart/org.example.User.desktop"), entry("Name=User App"))
        .dir(s(".config/tool"))
        .dir(s(".config/mytool"))
        .dir(s(".local/share/evil"))
        .dir(s(".config/gimp"));
    const auto apps = byUrl();
    QList<InstalledApp> all;
    for (const auto& [url, app] : apps)
        all << app;
    // Turns each leftover into its url, suffixed (personal) when it is flagged as personal data.
    // The expected lists fix the order as well.
    const auto of = [&](const QString& url) {
        QStringList out;
        for (const auto& l : AppsScanner::leftovers(apps.at(url), all, m_home.root()))
            out << l.url + (l.personalData ? s(" (personal)") : QString());
        return out;
    };
    const QString h = m_home.root();
    // For the Flatpak: its config folder, its .var/app folder flagged personal, and the autostart
    // entry named with its id.
    EXPECT_EQ(of(home(".local/share/flatpak/exports/share/applications/org.example.User.desktop")),
              (QStringList{h + s("/.config/org.example.User"), h + s("/.var/app/org.example.User (personal)"),
                           h + s("/.config/autostart/org.example.User.desktop")}));
    // The AppImage's leftovers are the config folder named after Tool in lower case, its
    // integration entry, and both icons named by its Icon key.
    EXPECT_EQ(of(home("Applications/Tool-1.0-x86_64.AppImage")),
              (QStringList{h + s("/.config/tool"), h + s("/.local/share/applications/appimagekit_1234-Tool.desktop"),
                           h + s("/.local/share/icons/hicolor/256x256/apps/appimagekit_1234_tool.png"),
                           h + s("/.local/share/icons/hicolor/scalable/apps/appimagekit_1234_tool.svg")}));
    EXPECT_EQ(of(home(".local/share/applications/mytool.desktop")), QStringList{h + s("/.config/mytool")});
    // evil's data folder under .local/share is flagged personal.
    EXPECT_EQ(of(home(".local/share/applications/evil.desktop")), QStringList{h + s("/.local/share/evil (personal)")});
    // An app owned by a system package still gets the user's config folder as a leftover.
    EXPECT_EQ(of(sys("usr/share/applications/gimp.desktop")), QStringList{h + s("/.config/gimp")});
}

TEST_F(LauncherFixture, uninstallingAnAppImageSendsItAndItsIntegrationToTheTrash)
{
    // Copied out, because the map byUrl() returns is a temporary destroyed at the end of the
    // statement.
    const InstalledApp tool = byUrl().at(home("Applications/Tool-1.0-x86_64.AppImage"));
    const QStringList leftovers{home(".local/share/applications/appimagekit_1234-Tool.desktop"),
                                home(".local/share/icons/hicolor/256x256/apps/appimagekit_1234_tool.png")};
    // Expected freed bytes are the AppImage plus each chosen leftover.
    qint64 expected = DiskUsage::size(tool.url);
    for (const QString& l : leftovers)
        expected += DiskUsage::size(l);

    const auto done = AppsScanner::uninstall(tool, leftovers);

    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_TRUE(done.appTrashed);
    EXPECT_EQ(done.bytes, expected);
    // Moved items land in the home's Trash under their own file names.
    const QString trash = home(".local/share/Trash/files/");
    for (const QString& moved : QStringList{tool.url} + leftovers) {
        EXPECT_FALSE(QFileInfo::exists(moved)) << qPrintable(moved);
        EXPECT_TRUE(QFileInfo::exists(trash + QFileInfo(moved).fileName())) << qPrintable(moved);
    }
    EXPECT_TRUE(QFileInfo::exists(home(".local/share/icons/hicolor/scalable/apps/appimagekit_1234_tool.svg")))
        << "what was not chosen stays";
}

TEST_F(LauncherFixture, uninstallingAUsersFlatpakAsksFlatpakAndTrashesItsData)
{
    // The fake tool appends its arguments to this file, removes the deployment named by its fourth
    // argument, and reports success.
    const QString record = m_system.path(s("flatpak-args"));
    withFlatpakTool("printf '%s\\n' \"$*\" >> '" + record.toUtf8() + "'\nrm -rf '"
                    + home(".local/share/flatpak/app").toUtf8() + "'/\"$4\"\necho \"Uninstalled $4\"\n");
    m_home.sized(s(".var/app/org.example.User/data/save.db"), 70'000);
    // Copied out of the temporary map, as in the AppImage test.
    const InstalledApp user = byUrl().at(home(".local/share/flatpak/exports/share/applications/org.example.User.desktop"));
    ASSERT_FALSE(user.isApple);
    const QString data = home(".var/app/org.example.User");
    const qint64 dataBytes = DiskUsage::walk(data);

    const auto done = AppsScanner::uninstall(user, {data});

    EXPECT_EQ(done.error, std::nullopt);
    EXPECT_TRUE(done.appTrashed);
    // Freed bytes are the app's listed size plus the walked size of its data folder.
    EXPECT_EQ(done.bytes, user.bytes + dataBytes);
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // Exactly one call was made: uninstall --user --noninteractive and the app id.
    EXPECT_EQ(recorded.readAll(), "uninstall --user --noninteractive org.example.User\n");
    EXPECT_FALSE(QFileInfo::exists(data));
    // The data folder keeps its inner layout inside the Trash.
    EXPECT_TRUE(QFileInfo::exists(home(".local/share/Trash/files/org.example.User/data/save.db")))
        << "the user's data is in the Trash, not deleted";
}

TEST_F(LauncherFixture, aFlatpakThatStaysLeavesItsDataAlone)
{
    // The fake tool prints progress on stdout and an error on stderr, then exits 1.
    withFlatpakTool("echo 'Looking for matches…'\necho 'error: org.example.User is in use' >&2\nexit 1\n");
    m_home.dir(s(".var/app/org.example.User/data"));
    const InstalledApp user = byUrl().at(home(".local/share/flatpak/exports/share/applications/org.example.User.desktop"));
    Defaults::standard().set(Prefs::Key::language, s("en"));

    const auto done = AppsScanner::uninstall(user, {home(".var/app/org.example.User")});

    EXPECT_FALSE(done.appTrashed);
    EXPECT_EQ(done.bytes, 0);
    // Only the stderr line is quoted in the error, not the stdout progress.
    EXPECT_EQ(done.error, s("Flatpak could not remove User App: error: org.example.User is in use"));
    // Data chosen for removal stays when Flatpak fails.
    EXPECT_TRUE(QFileInfo::exists(home(".var/app/org.example.User/data")));
}

TEST(LauncherApps, programIsTheFirstWordOfExec)
{
    // Each case pairs an Exec line with its expected program. Quoting, a backslash-escaped quote,
    // env with its NAME=value words, and /usr/bin/env with a cleaned .. segment are handled.
    // Relative, empty, blank, env-only and unknown bare names give none. A bare name found on
    // PATH, like sh, gives its cleaned absolute path.
    const struct {
        const char* exec;
        std::optional<QString> program;
    } cases[] = {
        {"/opt/app/run %U", s("/opt/app/run")},
        {"\"/home/u/My Apps/App.AppImage\" --flag", s("/home/u/My Apps/App.AppImage")},
        {"\"/home/u/a\\\"b\" x", s("/home/u/a\"b")},
        {"env A=1 B=\"two words\" /home/u/bin/tool", s("/home/u/bin/tool")},
        {"/usr/bin/env A=1 /home/u/../u/bin/tool", s("/home/u/bin/tool")},
        {"relative/run", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"env A=1", std::nullopt},
        {"no-such-program-anywhere-here", std::nullopt},
        {"sh -c \"rm -rf ~\"", QDir::cleanPath(QStandardPaths::findExecutable(s("sh")))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LauncherApps::program(s(c.exec)), c.program) << c.exec;
}

} // namespace
