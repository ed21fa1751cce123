#include "platform/home_layout.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

class HomeLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { QFile::remove(userDirs()); }
    static QString userDirs() { return QDir::homePath() + QStringLiteral("/.config/user-dirs.dirs"); }
    static void writeUserDirs(const QByteArray& text)
    {
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.config"));
        QFile f(userDirs());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(HomeLayoutTest, personalFoldersFollowTheLocalisedUserFolders)
{
    writeUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\nXDG_VIDEOS_DIR=\"$HOME/Vídeos\"\n");
    const QString home = HomeLayout::home();
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Downloads")), home + QStringLiteral("/Descargas"));
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Movies/Clips")), home + QStringLiteral("/Vídeos/Clips"));
    EXPECT_EQ(HomeLayout::personalFolders().first(), home + QStringLiteral("/Descargas"));
}

TEST_F(HomeLayoutTest, otherPlacesStayLiteralBelowHome)
{
    const QString home = HomeLayout::home();
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Library/Caches")), home + QStringLiteral("/Library/Caches"));
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral(".npm")), home + QStringLiteral("/.npm"));
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("DownloadsOld")), home + QStringLiteral("/DownloadsOld"));
}

TEST_F(HomeLayoutTest, aFolderSwitchedOffToHomeFallsBackToItsPlainName)
{
    writeUserDirs("XDG_DESKTOP_DIR=\"$HOME/\"\n");
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Desktop")), HomeLayout::home() + QStringLiteral("/Desktop"));
}

TEST_F(HomeLayoutTest, homeIsReadOnEveryCall)
{
    const QByteArray saved = qgetenv("HOME");
    TempTree other;
    qputenv("HOME", QFile::encodeName(other.root()));
    EXPECT_EQ(HomeLayout::home(), other.root());
    EXPECT_EQ(HomeLayout::resolve(QStringLiteral("Music")), other.root() + QStringLiteral("/Music"));
    qputenv("HOME", saved);
}

TEST_F(HomeLayoutTest, quarantineLivesInTheAppDataFolder)
{
    EXPECT_EQ(HomeLayout::quarantineRoot(),
              QDir::homePath() + QStringLiteral("/.local/share/Tovalin/Cuarentena"));
}

} // namespace
