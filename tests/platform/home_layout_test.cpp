/*
 * Checks how HomeLayout maps home-relative paths to the folders a Linux desktop really uses.
 * Personal folders come localised from the user-dirs file. Library/Caches and .Trash map to the
 * XDG cache and data folders, .local/state to the state folder, and everything else is a plain
 * join onto home. The fixture writes the user-dirs file under the current home and deletes it
 * after every test. Some tests swap in a temporary home with ScopedHome, and XDG variables a test
 * sets take effect on the next call.
 */
#include "platform/home_layout.h"

#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

class HomeLayoutTest : public ::testing::Test {
protected:
    // Runs after every test, including those that never wrote the file, so a localised mapping
    // cannot leak into the next test; removing a missing file just returns false.
    void TearDown() override { QFile::remove(userDirs()); }
    static QString userDirs() { return QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs"); }
    static void writeUserDirs(const QByteArray& text)
    {
        // mkpath creates .config when it is absent, since opening the file in a fresh home would
        // fail without it.
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.config"));
        QFile f(userDirs());
        // An ASSERT inside a void helper only returns from the helper, so after a failed open the
        // test carries on without the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(HomeLayoutTest, personalFoldersFollowTheLocalisedUserFolders)
{
    // The file names each folder through $HOME, so expectations are built from HomeLayout::home().
    // Movies maps to the videos entry and keeps its tail, so Movies/Clips becomes
    // <home>/Vídeos/Clips.
    writeUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\nXDG_VIDEOS_DIR=\"$HOME/Vídeos\"\n");
    const QString home = HomeLayout::home();
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Downloads")), home + QStringLiteral("/Descargas"));
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Movies/Clips")), home + QStringLiteral("/Vídeos/Clips"));
    // personalFolders is expected to list Downloads first, already localised.
    EXPECT_EQ(HomeLayout::personalFolders().first(), home + QStringLiteral("/Descargas"));
}

TEST_F(HomeLayoutTest, theCachesAndTheTrashResolveToTheirXdgFolders)
{
    // A temporary home keeps the XDG folders out of the real home, and every case below is built
    // from this root.
    TempTree other;
    const ScopedHome moved(other.root());
    const QString home = other.root();
    // Only whole path components match. Library/CachesOld, .Trash-1000 and .local/stateful stay
    // plain joins, while Library/Caches/org.example.App keeps its tail under .cache.
    const QList<std::pair<QString, QString>> cases{
        {"Library/Caches", home + "/.cache"},
        {"Library/Caches/org.example.App", home + "/.cache/org.example.App"},
        {"Library/CachesOld", home + "/Library/CachesOld"},
        {".Trash", home + "/.local/share/Trash"},
        {".Trash/files/a.txt", home + "/.local/share/Trash/files/a.txt"},
        {".Trash-1000", home + "/.Trash-1000"},
        {"Library/Logs", home + "/Library/Logs"},
        {"Library/Developer/Xcode", home + "/Library/Developer/Xcode"},
        {".npm", home + "/.npm"},
        {"DownloadsOld", home + "/DownloadsOld"},
        {".local/state", home + "/.local/state"},
        {".local/state/app/log", home + "/.local/state/app/log"},
        {".local/stateful", home + "/.local/stateful"},
    };
    for (const auto& [relative, absolute] : cases)
        EXPECT_EQ(HomeLayout::resolve(relative), absolute) << relative.toStdString();
    EXPECT_EQ(HomeLayout::cacheFolder(), home + "/.cache");
    EXPECT_EQ(HomeLayout::trashFolder(), home + "/.local/share/Trash");
    // The program's own cache is a named folder inside the cache folder.
    EXPECT_EQ(HomeLayout::ownCacheFolder(), home + "/.cache/Tovalin");

    // The XDG variables win over the home folder's usual places.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/elsewhere/cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/elsewhere/data"));
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Library/Caches/x")), home + "/elsewhere/cache/x");
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral(".Trash/info")), home + "/elsewhere/data/Trash/info");
    // The trailing slash in the setting is not doubled: <home>/elsewhere/state/ plus x gives
    // <home>/elsewhere/state/x.
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + "/elsewhere/state/"));
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral(".local/state/x")), home + "/elsewhere/state/x");
    // A relative or empty setting counts as none.
    for (const char* unusable : {"relative/state", ""}) {
        // qputenv with an empty value still sets the variable, so the empty case checks a
        // set-but-empty setting rather than an unset one.
        qputenv("XDG_STATE_HOME", unusable);
        EXPECT_EQ(HomeLayout::stateFolder(), home + "/.local/state") << unusable;
    }
}

TEST_F(HomeLayoutTest, aFolderSwitchedOffToHomeFallsBackToItsPlainName)
{
    // $HOME/ points the desktop folder at home itself, and the expected result is the plain
    // Desktop folder rather than home.
    writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/\"\n");
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Desktop")), HomeLayout::home() + QStringLiteral("/Desktop"));
}

TEST_F(HomeLayoutTest, homeIsReadOnEveryCall)
{
    TempTree other;
    const ScopedHome moved(other.root());
    // Both home() and a resolved path must follow the swapped home, so neither may be kept from an
    // earlier call.
    EXPECT_EQ(HomeLayout::home(), other.root());
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Music")), other.root() + QStringLiteral("/Music"));
}

TEST_F(HomeLayoutTest, quarantineLivesInTheAppDataFolder)
{
    // The expectation uses QDir::homePath directly, so it follows whichever home is current when
    // the test runs.
    EXPECT_EQ(HomeLayout::quarantineRoot(),
              QDir::homePath() + QStringLiteral("/.local/share/Tovalin/Cuarentena"));
}

} // namespace
