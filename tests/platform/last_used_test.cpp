/*
 * Tests the sources LastUsed takes last-use dates from: the desktop shell's application-state XML,
 * the activity manager's SQLite score cache, an executable's access time and a folder's latest
 * change. Each source is expected to give an empty result or nullopt on damaged, missing or odd
 * input rather than fail. The activity test builds a real database with the sqlite3 C API and
 * compares stat results before and after the read. Expected times are built as UTC seconds through
 * at.
 */
#include "platform/last_used.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <sqlite3.h>

#include <sys/stat.h>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

TEST(LastUsed, gnomeShellStateGivesTheLatestDateOfEachApp)
{
    // The same app in two contexts keeps the later last-seen: 1700000000 in the first and
    // 1720000000 in work, so 1720000000 wins. Entries are dropped when last-seen is missing or
    // negative, when the id climbs a path, or when it is a window id rather than a .desktop name.
    const auto dates = LastUsed::parseGnomeState(
        "<?xml version=\"1.0\"?>\n<application-state>\n"
        "<context id=\"\"><application id=\"org.gnome.Maps.desktop\" score=\"2\" last-seen=\"1700000000\"/>"
        "<application id=\"firefox-esr.desktop\" score=\"9\" last-seen=\"1710000000\"/>"
        "<application id=\"nodate.desktop\" score=\"1\"/>"
        "<application id=\"bad.desktop\" last-seen=\"-5\"/>"
        "<application id=\"../etc.desktop\" last-seen=\"1700000000\"/>"
        "<application id=\"window:3\" last-seen=\"1700000000\"/></context>"
        "<context id=\"work\"><application id=\"org.gnome.Maps.desktop\" last-seen=\"1720000000\"/></context>\n"
        "</application-state>\n");
    // QHash equality needs the key sets to match exactly, so any extra entry that was kept fails
    // the test.
    EXPECT_EQ(dates, (QHash<QString, QDateTime>{{s("org.gnome.Maps.desktop"), at(1720000000)},
                                                {s("firefox-esr.desktop"), at(1710000000)}}));
}

TEST(LastUsed, aDamagedStateFileDatesNothing)
{
    // An unclosed document, binary bytes and an empty string must each give an empty result. The
    // first case shows that entries read before the parse breaks are not kept.
    for (const char* text : {"<application-state><context id=\"\"><application id=\"a.desktop\" last-seen=\"5\"/>",
                             "\x01\x02 binary", ""})
        EXPECT_TRUE(LastUsed::parseGnomeState(text).isEmpty()) << text;
}

// An ASSERT inside this helper only stops the helper, not the test. error stays null on success,
// hence the guard before streaming it.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

TEST(LastUsed, kdeActivityDatabaseIsReadWithoutBeingWritten)
{
    TempTree tree;
    const QString path = tree.path(s("database"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The rows cover one app in two activities, a second app, a file resource that is not an
    // application, and a lastUpdate that is not an integer.
    exec(db, "CREATE TABLE ResourceScoreCache (usedActivity TEXT, initiatingAgent TEXT, targettedResource TEXT, "
             "scoreType INTEGER, cachedScore FLOAT, firstUpdate INTEGER, lastUpdate INTEGER)");
    exec(db, "INSERT INTO ResourceScoreCache VALUES "
             "('a1', 'org.kde.plasmashell', 'applications:org.kde.dolphin.desktop', 0, 3.0, 1600000000, 1700000000),"
             "('a2', 'org.kde.plasmashell', 'applications:org.kde.dolphin.desktop', 0, 1.0, 1600000000, 1705000000),"
             "('a1', 'org.kde.plasmashell', 'applications:krita.desktop', 0, 1.0, 1600000000, 1690000000),"
             "('a1', 'org.kde.plasmashell', 'file:///home/u/notes.txt', 0, 1.0, 1600000000, 1710000000),"
             "('a1', 'org.kde.plasmashell', 'applications:broken.desktop', 0, 1.0, 1600000000, 'soon')");
    // Closed before stat, so the size and times measured are those of the finished file.
    sqlite3_close(db);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);

    EXPECT_EQ(LastUsed::kdeActivities(path), (QHash<QString, QDateTime>{{s("org.kde.dolphin.desktop"), at(1705000000)},
                                                                          {s("krita.desktop"), at(1690000000)}}));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Equal mtime down to the nanosecond, plus an equal size, shows the reader neither wrote to
    // nor resized the database file.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);
}

TEST(LastUsed, aDamagedOrMissingActivityDatabaseDatesNothing)
{
    TempTree tree;
    // Covers a file of non-database bytes, a zero-length file, a real database without the score
    // table, and a path that does not exist.
    tree.file(s("garbage"), QByteArray(4096, 'x')).file(s("empty"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(tree.path(s("other"))).constData(), &db), SQLITE_OK);
    exec(db, "CREATE TABLE Something (x INTEGER)");
    sqlite3_close(db);
    for (const char* name : {"garbage", "empty", "other", "missing"})
        EXPECT_TRUE(LastUsed::kdeActivities(tree.path(s(name))).isEmpty()) << name;
    // Reading must not create the missing path, which a plain sqlite3_open would do.
    EXPECT_FALSE(QFile::exists(tree.path(s("missing")))) << "never created";
}

TEST(LastUsed, anExecutablesAccessTimeIsReadOnlyForTheUsersOwnFiles)
{
    TempTree tree;
    const QDateTime then = at(1650000000);
    // The file gets a size of 10 000 bytes, an access time of 1650000000, and a link that points
    // to it.
    tree.sized(s("Tool.AppImage"), 10'000).touch(s("Tool.AppImage"), then).symlink(s("link"), s("Tool.AppImage"));
    tree.dir(s("folder"));
    EXPECT_EQ(LastUsed::accessTime(tree.path(s("Tool.AppImage"))), then);
    // Every other case must give nullopt: a link, even one to a valid file; a folder; a missing
    // path; and /proc/1/exe, the first process's executable link.
    EXPECT_EQ(LastUsed::accessTime(tree.path(s("link"))), std::nullopt) << "a link is not followed";
    EXPECT_EQ(LastUsed::accessTime(tree.path(s("folder"))), std::nullopt);
    EXPECT_EQ(LastUsed::accessTime(tree.path(s("missing"))), std::nullopt);
    EXPECT_EQ(LastUsed::accessTime(s("/proc/1/exe")), std::nullopt);
}

TEST(LastUsed, aFoldersLatestChangeLooksTwoLevelsDown)
{
    TempTree tree;
    tree.file(s("app/config/app/settings.ini"), "x").file(s("app/cache/deep/deeper/file"), "y");
    tree.touch(s("app/config/app/settings.ini"), at(1700000300))
        .touch(s("app/cache/deep/deeper/file"), at(1700000900))
        .touch(s("app/cache/deep/deeper"), at(1700000800))
        .touch(s("app/config/app"), at(1700000200))
        .touch(s("app/cache/deep"), at(1700000100))
        .touch(s("app/config"), at(1700000000))
        .touch(s("app/cache"), at(1700000000))
        .touch(s("app"), at(1600000000));
    // Only the folder and the two levels below it count. app/config/app at 1700000200 is the
    // newest within reach. settings.ini (1700000300), deep/deeper (1700000800) and its file
    // (1700000900) lie three or four levels down and are ignored.
    EXPECT_EQ(LastUsed::latestChange(tree.path(s("app"))), at(1700000200));
    // A missing folder gives nullopt rather than a time of zero.
    EXPECT_EQ(LastUsed::latestChange(tree.path(s("none"))), std::nullopt);
}

} // namespace
