/*
 * Checks the junk catalog against the throwaway home that CatalogHome sets up: the fixed list of
 * places with their groups and safety levels, which paths each place's locate() returns for a
 * given folder layout, and how the names shown to the user follow the language. Tests build
 * folders and files with the TempTree, age files with touch(), switch between English and Spanish
 * through the defaults store, and use fakes for running apps and app lookups. Located paths are
 * cut down to paths relative to the home root so each expectation stays short. The last tests
 * cover display names of findings and the names a scan gives them.
 */
#include "engine/junk/catalog.h"
#include "engine/junk/finding.h"
#include "engine/junk/junk_scanner.h"

#include "catalog_home.h"
#include "support/fake_apps.h"
#include "support/permissions.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace {

// Adds lookups by place id on top of the per-test home, so each test can ask one place what it
// finds.
class CatalogTest : public CatalogHome {
protected:
    // Searches Catalog::all() in order for the id; an unknown id records a non-fatal failure and
    // returns a default Place, so the calling test keeps running with that failure already
    // reported.
    static Place place(const QString& id)
    {
        for (const Place& p : Catalog::all()) {
            if (p.id == id)
                return p;
        }
        ADD_FAILURE() << "no place " << id.toStdString();
        return {};
    }
    QStringList located(const QString& id) const
    {
        QStringList relative;
        // Cuts the home root and the slash after it: with root "/tmp/x" (6 characters) and path
        // "/tmp/x/.cache/a", mid(7) gives ".cache/a". This only gives a sensible result for paths
        // that lie under the root.
        for (const QString& path : place(id).locate())
            relative << path.mid(home.root().size() + 1);
        return relative;
    }
};

// Pins the catalog order and each place's attributes; later tests read places by position (0
// caches, 1 tool-caches, 10 telegram-media, 11 trash), so a reorder here breaks them too.
TEST_F(CatalogTest, listsTheThirteenPlacesInOrderWithTheirGroups)
{
    struct Expected {
        const char* id;
        Place::Group group;
        Safety safety;
        bool regrows;
    };
    using G = Place::Group;
    const QList<Expected> expected{
        {"caches", G::Caches, Safety::Safe, true},
        {"tool-caches", G::Developer, Safety::Review, true},
        {"logs", G::Logs, Safety::Safe, true},
        {"unused-simulators", G::Developer, Safety::Review, false},
        {"stale-project-deps", G::Developer, Safety::Review, true},
        {"package-caches", G::Developer, Safety::Review, true},
        {"adobe-media-cache", G::Creators, Safety::Safe, true},
        {"capcut-cache", G::Creators, Safety::Safe, true},
        {"old-installers", G::Installers, Safety::Review, false},
        {"whatsapp-media", G::Messaging, Safety::Review, false},
        {"telegram-media", G::Messaging, Safety::Review, true},
        {"trash", G::Trash, Safety::Review, false},
        {"costly-caches", G::Caches, Safety::Review, false},
    };
    const QList<Place> places = Catalog::all();
    // Fatal on purpose: the indexed loop below reads expected[i] and would run past the shorter
    // list.
    ASSERT_EQ(places.size(), expected.size());
    for (qsizetype i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        EXPECT_EQ(p.id, QString::fromLatin1(expected[i].id));
        EXPECT_EQ(p.group, expected[i].group) << expected[i].id;
        EXPECT_EQ(p.safety, expected[i].safety) << expected[i].id;
        EXPECT_EQ(p.regrows, expected[i].regrows) << expected[i].id;
        EXPECT_FALSE(p.title.isEmpty() || p.what.isEmpty() || p.ifDeleted.isEmpty()) << expected[i].id;
        EXPECT_TRUE(p.locate) << expected[i].id;
        // Only these four places carry a label callable and only two carry a busy callable; bool()
        // is true exactly when the callable is set.
        const bool labelled = p.id == QLatin1String("stale-project-deps") || p.id == QLatin1String("unused-simulators")
            || p.id == QLatin1String("telegram-media") || p.id == QLatin1String("trash");
        EXPECT_EQ(bool(p.label), labelled) << expected[i].id;
        EXPECT_EQ(bool(p.busy), p.id == QLatin1String("telegram-media") || p.id == QLatin1String("unused-simulators"));
    }
    // An empty home locates nothing anywhere.
    for (const Place& p : places)
        EXPECT_TRUE(p.locate().isEmpty()) << p.id.toStdString();
}

// Both places read the same .cache folder: names the system owns (com.apple.*, CloudKit) and the
// .DS_Store file go to neither, known tool names go to tool-caches and every other folder goes to
// caches.
TEST_F(CatalogTest, cachesAndToolCachesSplitOneFolderAndSkipTheSystemsOwn)
{
    home.dir(QStringLiteral(".cache/com.apple.Safari"))
        .dir(QStringLiteral(".cache/CloudKit"))
        .dir(QStringLiteral(".cache/pnpm"))
        .file(QStringLiteral(".cache/.DS_Store"))
        .dir(QStringLiteral(".cache/com.example.app"));
    EXPECT_EQ(located(QStringLiteral("caches")), QStringList{QStringLiteral(".cache/com.example.app")});
    EXPECT_EQ(located(QStringLiteral("tool-caches")), QStringList{QStringLiteral(".cache/pnpm")});

    // Names match exactly: "Yarn" and "yarn" are both tools, "YARN" is an app.
    home.dir(QStringLiteral(".cache/YARN")).dir(QStringLiteral(".cache/yarn"));
    EXPECT_TRUE(located(QStringLiteral("caches")).contains(QStringLiteral(".cache/YARN")));
    EXPECT_TRUE(located(QStringLiteral("tool-caches")).contains(QStringLiteral(".cache/yarn")));
}

// Only the plain log file is listed; the crash report folder, the Photos folder and the
// com.apple.* service folder are all left out.
TEST_F(CatalogTest, logsLeaveOutCrashReportsAndSystemServices)
{
    home.dir(QStringLiteral("Library/Logs/DiagnosticReports"))
        .dir(QStringLiteral("Library/Logs/Photos"))
        .dir(QStringLiteral("Library/Logs/com.apple.xpc"))
        .file(QStringLiteral("Library/Logs/Slack.log"), "x");
    EXPECT_EQ(located(QStringLiteral("logs")), QStringList{QStringLiteral("Library/Logs/Slack.log")});
}

// The cut-off is two weeks: 13 days is not old, 14.01 days is. Extensions match whatever their
// case ("setup.DMG"), while .zip, .AppImage and .txt are never listed, however old.
TEST_F(CatalogTest, oldInstallersAreDiskImagesAndPackagesOlderThanTwoWeeks)
{
    struct Case {
        const char* name;
        double age;
        bool old;
    };
    const QList<Case> cases{
        {"setup.DMG", 15, true},        {"recent.pkg", 13, false},   {"archive.zip", 60, false},
        {"Tool.mpkg", 14.01, true},     {"old.xip", 30, true},       {"tool_1.0_amd64.deb", 20, true},
        {"tool-1.0.x86_64.rpm", 20, true}, {"driver.run", 20, true}, {"app.flatpakref", 20, true},
        {"app_1.0.snap", 20, true},     {"new.deb", 2, false},       {"new.rpm", 13, false},
        {"new.run", 1, false},          {"new.flatpakref", 3, false}, {"new.snap", 5, false},
        {"Editor.AppImage", 90, false}, {"notes.txt", 90, false},
    };
    QStringList expected;
    for (const Case& c : cases) {
        const QString relative = QStringLiteral("Downloads/") + QString::fromLatin1(c.name);
        // Each file gets its age through touch(); for 14.01 days daysAgo goes back 14.01 × 86400 =
        // 1,210,464 seconds, just past the 1,209,600 seconds of two weeks.
        home.file(relative, "x").touch(relative, daysAgo(c.age));
        if (c.old)
            expected << relative;
    }
    // Both lists are sorted because this test checks which files are found, not the order locate()
    // gives them.
    QStringList found = located(QStringLiteral("old-installers"));
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(place(QStringLiteral("old-installers")).what.startsWith(
        QStringLiteral(".dmg, .pkg, .xip, .deb, .rpm, .run, .flatpakref and .snap files in Downloads")));
}

// The download and video folders are read from user-dirs.dirs, so old-installers looks in
// Descargas and capcut-cache looks in Vídeos, while the Movies folder is ignored.
TEST_F(CatalogTest, personalPlacesFollowTheUserFolders)
{
    home.file(QStringLiteral(".config/user-dirs.dirs"),
              "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\nXDG_VIDEOS_DIR=\"$HOME/Vídeos\"\n");
    // The test process reads user folders from its own configuration folder.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Points the configuration folder into the tree so that user-dirs.dirs is read. It is put back
    // at the end, which works only because every check before that line is a non-fatal EXPECT.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path(QStringLiteral(".config"))));
    home.file(QStringLiteral("Descargas/old.dmg"), "x")
        .touch(QStringLiteral("Descargas/old.dmg"), daysAgo(30))
        .dir(QStringLiteral("Vídeos/CapCut/User Data/Cache"))
        .dir(QStringLiteral("Movies/CapCut/User Data/Cache"));
    EXPECT_EQ(located(QStringLiteral("old-installers")), QStringList{QStringLiteral("Descargas/old.dmg")});
    EXPECT_EQ(located(QStringLiteral("capcut-cache")), QStringList{QStringLiteral("Vídeos/CapCut/User Data/Cache")});
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The package caches come back in the place's own order (.npm before .gradle), whatever order they
// were made in. Trash lists files in .local/share/Trash/files but not .DS_Store there, and not the
// .Trash folder at the home root.
TEST_F(CatalogTest, fixedPlacesLocateWhatExistsInTheirOrder)
{
    home.dir(QStringLiteral(".gradle/caches"))
        .dir(QStringLiteral(".npm/_cacache"))
        .file(QStringLiteral(".local/share/Trash/files/old.txt"), "x")
        .file(QStringLiteral(".local/share/Trash/files/.DS_Store"), "x")
        .file(QStringLiteral(".Trash/old.txt"), "x");
    EXPECT_EQ(located(QStringLiteral("package-caches")),
              (QStringList{QStringLiteral(".npm/_cacache"), QStringLiteral(".gradle/caches")}));
    EXPECT_EQ(located(QStringLiteral("trash")), QStringList{QStringLiteral(".local/share/Trash/files/old.txt")});
    // existing() takes paths relative to home and returns the absolute path of each one that is
    // present, in the order given; "missing" is dropped.
    EXPECT_EQ(Catalog::existing({QStringLiteral(".npm/_cacache"), QStringLiteral("missing")}),
              QStringList{home.path(QStringLiteral(".npm/_cacache"))});
}

// On a Linux layout each folder belongs to exactly one place, and the Library folders of the other
// system's layout belong to none.
TEST_F(CatalogTest, aLinuxHomeGivesEachFolderToItsPlaceAndTheOtherSystemsFoldersToNone)
{
    struct Case {
        const char* relative;
        const char* place; // empty: no place locates it
    };
    const QList<Case> cases{
        {".cache/evolution", "caches"},
        {".cache/pip", "tool-caches"},
        {".npm/_cacache", "package-caches"},
        {".gradle/caches", "package-caches"},
        {".cache/huggingface", "costly-caches"},
        {".local/share/Trash/files/old.txt", "trash"},
        {".local/share/TelegramDesktop/tdata/user_data", "telegram-media"},
        {"Library/Developer/Xcode/DerivedData", ""},
        {"Library/Developer/Xcode/iOS DeviceSupport/17.2", ""},
        {"Library/Developer/Xcode/Archives/2024-01-01", ""},
        {"Library/Developer/CoreSimulator/Caches", ""},
        {"Library/Developer/CoreSimulator/Devices/0A1B", ""},
        {"Library/Containers/com.apple.mail/Data/Library/Mail Downloads/x", ""},
        {"Library/Application Support/MobileSync/Backup/00008110", ""},
    };
    // A 1000-byte blob inside each case makes its folder exist and hold data; the expectation is
    // about the folder, not the blob.
    for (const Case& c : cases)
        home.sized(QString::fromUtf8(c.relative) + QStringLiteral("/blob"), 1'000);
    // Maps each located relative path to the id of the place that found it; insert overwrites, so
    // when two places claim a path the one later in the catalog wins.
    QHash<QString, QString> owner;
    for (const Place& p : Catalog::all()) {
        for (const QString& path : p.locate())
            owner.insert(path.mid(home.root().size() + 1), p.id);
    }
    // value() gives an empty string for a path no place located, which is what the "" cases
    // expect.
    for (const Case& c : cases)
        EXPECT_EQ(owner.value(QString::fromUtf8(c.relative)), QString::fromLatin1(c.place)) << c.relative;
}

// Word boundaries keep names like "Mac" from matching inside other words, while "simula" has none
// so that it catches every form of the word in both languages; group titles are checked as well as
// place texts.
TEST_F(CatalogTest, noPlaceOrGroupNamesAnotherSystemsFacility)
{
    static const QRegularExpression kOther(
        QStringLiteral("\\b(Xcode|iPhone|iPad|iOS|watchOS|macOS|Mac|Mail|iCloud|iMessage|Finder|Spotlight|"
                       "App Store|Gatekeeper|FileVault|XProtect)\\b|simula"),
        QRegularExpression::CaseInsensitiveOption);
    for (const bool spanish : {false, true}) {
        useSpanish(spanish);
        QStringList texts;
        for (const Place& p : Catalog::all())
            texts << p.title << p.what << p.ifDeleted;
        for (const Place::Group g : Place::Group::allCases())
            texts << g.title();
        for (const QString& text : std::as_const(texts))
            EXPECT_FALSE(kOther.match(text).hasMatch()) << (spanish ? "es: " : "en: ") << text.toStdString();
    }
}

// Skipped where permission bits have no effect, since the folder would stay readable.
TEST_F(CatalogTest, unreadableFoldersAddNothing)
{
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    // A mode of 0 makes .cache unreadable; locate() must then return an empty list.
    home.dir(QStringLiteral(".cache/com.example.app")).chmod(QStringLiteral(".cache"), 0);
    EXPECT_TRUE(located(QStringLiteral("caches")).isEmpty());
    // Gives the folder its mode back so that the temporary tree can be removed afterwards.
    home.chmod(QStringLiteral(".cache"), 0755);
}

// Inside the group container, appstore accounts come before stable ones, and only account-*
// folders with a postbox/media folder count: account-3 has no media folder and backup-9 is not an
// account.
TEST_F(CatalogTest, telegramTakesTheAppStoreAccountsFirstAndIsBusyWhileRunning)
{
    const QString container = QStringLiteral("Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/");
    EXPECT_TRUE(located(QStringLiteral("telegram-media")).isEmpty());

    home.dir(container + QStringLiteral("stable/account-2/postbox/media"))
        .dir(container + QStringLiteral("appstore/account-1/postbox/media"))
        .dir(container + QStringLiteral("appstore/account-3/postbox"))
        .dir(container + QStringLiteral("appstore/backup-9/postbox/media"));
    EXPECT_EQ(located(QStringLiteral("telegram-media")),
              (QStringList{container + QStringLiteral("appstore/account-1/postbox/media"),
                           container + QStringLiteral("stable/account-2/postbox/media")}));

    const Place telegram = place(QStringLiteral("telegram-media"));
    // While the fake exists, the running apps are the ones set on it; busy turns true once the
    // app's id is in that list.
    FakeRunningApps apps;
    EXPECT_FALSE(telegram.busy(QString()));
    apps.set({QStringLiteral("ru.keepcoder.Telegram")});
    EXPECT_TRUE(telegram.busy(QString()));

    // The label follows the language when it is asked for, not when the
    // place was built.
    EXPECT_EQ(telegram.label(QString()), QStringLiteral("Telegram · downloaded files"));
    useSpanish(true);
    EXPECT_EQ(telegram.label(QString()), QStringLiteral("Telegram · archivos descargados"));
}

// A list keeps the texts it was built with, while a list built after a language change has the new
// texts; places compare by id, so the two lists are still equal.
TEST_F(CatalogTest, aNewListFollowsTheLanguageWhileAnOldOneKeepsItsTexts)
{
    const QList<Place> english = Catalog::all();
    useSpanish(true);
    const QList<Place> spanish = Catalog::all();
    EXPECT_EQ(english.first().title, QStringLiteral("Your apps' caches"));
    EXPECT_EQ(spanish.first().title, QStringLiteral("Cachés de tus apps"));
    ASSERT_EQ(spanish[11].id, QStringLiteral("trash"));
    EXPECT_EQ(spanish[11].ifDeleted,
              QStringLiteral("Pasa por la cuarentena de Tovalin como todo lo demás; al terminar su plazo se borra "
                             "para siempre."));
    EXPECT_EQ(english, spanish); // same ids, so the same places
    EXPECT_EQ(english[10].title, QStringLiteral("Telegram photos and videos on the computer"));
    EXPECT_EQ(spanish[10].title, QStringLiteral("Fotos y videos de Telegram en el equipo"));

    // A group's title is worked out on each call, so it follows the current language.
    EXPECT_EQ(Place::Group(Place::Group::Installers).title(), QStringLiteral("Instaladores viejos"));
    useSpanish(false);
    EXPECT_EQ(Place::Group(Place::Group::Installers).title(), QStringLiteral("Old installers"));
}

// The raw names include mail and backups even though no place in the catalog uses those groups.
// fromRaw matches case for case, so "Mail" gives a value that tests false.
TEST_F(CatalogTest, groupsKeepTheirOrderAndRawNames)
{
    QStringList raw;
    for (const Place::Group g : Place::Group::allCases())
        raw << g.rawValue();
    EXPECT_EQ(raw.join(QLatin1Char(',')),
              QStringLiteral("caches,logs,developer,creators,installers,mail,backups,messaging,trash"));
    EXPECT_EQ(Place::Group::fromRaw(QStringLiteral("mail")), Place::Group(Place::Group::Mail));
    EXPECT_FALSE(Place::Group::fromRaw(QStringLiteral("Mail")));
}

// A cache folder whose name is an app id shows that app's name in the current language; an unknown
// id or an ordinary name is shown as it stands.
TEST_F(CatalogTest, cacheFoldersNamedLikeAppsShowTheAppsName)
{
    FakeAppLookup apps{{{QStringLiteral("com.example.app"), {QStringLiteral("Example"), QStringLiteral("Ejemplo")}}}};
    const QString root = home.path(QStringLiteral("Library/Caches/"));
    struct Case {
        QString folder;
        bool spanish;
        QString shown;
    };
    const QList<Case> cases{
        {QStringLiteral("com.example.app"), false, QStringLiteral("Example")},
        {QStringLiteral("com.example.app"), true, QStringLiteral("Ejemplo")},
        {QStringLiteral("com.example.other"), false, QStringLiteral("com.example.other")},
        {QStringLiteral("Example"), false, QStringLiteral("Example")},
    };
    for (const Case& c : cases) {
        useSpanish(c.spanish);
        EXPECT_EQ(Catalog::displayName(root + c.folder), c.shown) << c.folder.toStdString();
    }

    useSpanish(false);
    const QList<Place> places = Catalog::all();
    // The same path under three places: 0 caches, 1 tool-caches and 10 telegram-media.
    Finding cache{root + QStringLiteral("com.example.app"), places[0], 10, false};
    Finding tool{root + QStringLiteral("com.example.app"), places[1], 10, false};
    Finding telegram{home.path(QStringLiteral("x/postbox/media")), places[10], 10, false};
    EXPECT_EQ(Finding::nameOf(cache.path, cache.place), QStringLiteral("Example"));
    // Only the caches place swaps in the app's name; tool-caches keeps the folder name, and
    // telegram-media shows the place's label.
    EXPECT_EQ(Finding::nameOf(tool.path, tool.place), QStringLiteral("com.example.app"));
    EXPECT_EQ(Finding::nameOf(telegram.path, telegram.place), QStringLiteral("Telegram · downloaded files"));
    // A finding's id is its path, yet findings with the same path under different places compare
    // unequal.
    EXPECT_EQ(cache.id(), cache.path);
    EXPECT_NE(cache, tool);
    // A finding shows the name it was made with, and without one its file
    // name: showing it never reads the disk.
    EXPECT_EQ(cache.name(), QStringLiteral("com.example.app"));
    cache.shownName = QStringLiteral("Example");
    EXPECT_EQ(cache.name(), QStringLiteral("Example"));
}

// Each pass sets the language before the scan, so the names come out in the language that is set
// when the scan runs; the folder with no matching app keeps its own name in both.
TEST_F(CatalogTest, aScanNamesItsFindingsInTheLanguageOfItsCaller)
{
    FakeRunningApps running;
    FakeAppLookup apps{{{QStringLiteral("com.example.app"), {QStringLiteral("Example"), QStringLiteral("Ejemplo")}}}};
    home.sized(QStringLiteral(".cache/com.example.app/blob"), 5000);
    home.sized(QStringLiteral(".cache/plain/blob"), 4000);
    for (const bool spanish : {false, true}) {
        useSpanish(spanish);
        QHash<QString, QString> names;
        for (const Finding& f : JunkScanner::scan({place(QStringLiteral("caches"))}, {}))
            names.insert(QFileInfo(f.path).fileName(), f.name());
        EXPECT_EQ(names.value(QStringLiteral("com.example.app")),
                  spanish ? QStringLiteral("Ejemplo") : QStringLiteral("Example"));
        EXPECT_EQ(names.value(QStringLiteral("plain")), QStringLiteral("plain"));
    }
}

} // namespace
