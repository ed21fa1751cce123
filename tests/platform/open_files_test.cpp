/*
 * Tests OpenFiles, which gathers the paths held open by the user's other processes from fd link
 * texts and file mappings, and answers whether a path or anything under it is held. FakeProc
 * builds a /proc-like tree under a temporary root and reads it through KernelMounts, covering
 * links that must not be entered, non-process folders and the current pid. The last test reads the
 * real /proc while a child process holds a file.
 */
#include "platform/open_files.h"

#include "support/held_file.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <unistd.h>

namespace {

// A tree laid out like /proc: process folders with their fd links and maps.
class FakeProc : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current process gets an fd entry too, and OpenFiles must skip it.
        const QString self = QString::number(::getpid());
        // The fd links include a socket and a pipe, which are not paths, and a deleted file whose
        // " (deleted)" suffix must be cut. The maps include a file mapped twice, anonymous
        // mappings with and without trailing space, a [heap] pseudo-path, and a spaced name ending
        // in (deleted).
        proc.symlink("100/fd/0", "/home/u/.cache/app/db")
            .symlink("100/fd/1", "socket:[42]")
            .symlink("100/fd/2", "/home/u/.cache/gone.db (deleted)")
            .symlink("100/fd/3", "/home/u/.cache/app-x/f")
            .symlink("100/fd/4", "pipe:[7]")
            .file("100/maps", "55d0-55e0 r--p 00000000 08:01 1234      /home/u/.cache/mapped/lib.so\n"
                              "55e0-55f0 r-xp 00001000 08:01 1234      /home/u/.cache/mapped/lib.so\n"
                              "7f00-7f10 rw-p 00000000 00:00 0 \n"
                              "7f10-7f20 rw-p 00000000 00:00 0          [heap]\n"
                              "7f20-7f30 r--p 00000000 08:01 99         /home/u/.cache/spaced name/x (deleted)")
            // A process folder that is a link, and one whose fd folder is a
            // link: neither is entered.
            .symlink("outside/fd/0", "/home/u/.cache/outside/x")
            .symlink("200", "outside")
            .symlink("elsewhere/0", "/home/u/.cache/elsewhere/x")
            .symlink("300/fd", "../elsewhere")
            // Not process folders, and this process itself.
            .symlink("self", "100")
            .symlink("abc/fd/0", "/home/u/.cache/abc/x")
            .symlink(self + "/fd/0", "/home/u/.cache/mine/x");
    }
    [[nodiscard]] OpenFiles read() const { return OpenFiles::read(KernelMounts{proc.root(), QStringLiteral("/sys")}); }

    TempTree proc;
};

TEST_F(FakeProc, readsTheLinkTextsAndFileMappingsOfTheUsersProcesses)
{
    const OpenFiles open = read();
    const std::vector<QByteArray> expected{
        "/home/u/.cache/app-x/f", "/home/u/.cache/app/db", "/home/u/.cache/gone.db",
        "/home/u/.cache/mapped/lib.so", "/home/u/.cache/spaced name/x",
    };
    // paths() is expected sorted and without duplicates: lib.so appears once, and app-x sorts
    // before app/ because '-' comes before '/' in byte order.
    EXPECT_EQ(open.paths(), expected);

    // holds matches whole components: app, app/db and app/ are held, while ap, app- and app2 are
    // not. A parent such as .cache counts as held through anything below it.
    const QList<std::pair<const char*, bool>> cases{
        {"/home/u/.cache/app", true},      {"/home/u/.cache/app/db", true},   {"/home/u/.cache/app/", true},
        {"/home/u/.cache/ap", false},      {"/home/u/.cache/app-", false},    {"/home/u/.cache/app2", false},
        {"/home/u/.cache/gone.db", true},  {"/home/u/.cache/mapped", true},   {"/home/u/.cache/spaced name", true},
        {"/home/u/.cache", true},          {"/home/u/.cache/outside", false}, {"/home/u/.cache/elsewhere", false},
        {"/home/u/.cache/abc", false},     {"/home/u/.cache/mine", false},    {"/home/u/.cache/heap", false},
    };
    for (const auto& [path, held] : cases)
        EXPECT_EQ(open.holds(QString::fromUtf8(path)), held) << path;
}

TEST_F(FakeProc, aMissingProcFolderHoldsNothing)
{
    // A proc root that does not exist reads as nothing open rather than an error.
    const OpenFiles open = OpenFiles::read(KernelMounts{proc.path("missing"), QStringLiteral("/sys")});
    EXPECT_TRUE(open.paths().empty());
    EXPECT_FALSE(open.holds(QStringLiteral("/home/u/.cache/app")));
}

TEST(OpenFiles, aFileAChildProcessHoldsIsSeenUntilItEnds)
{
    TempTree t;
    // linked points at the tree root, so linked/held names the same folder as held. mine is opened
    // by this process itself.
    t.file("held/data.db", "x").file("mine/data.db", "x").symlink("linked", ".");
    QFile mine(t.path("mine/data.db"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    {
        // The child must be running before the read, and leaving the block ends it, which the
        // final check relies on.
        const HeldFile child(t.path("held/data.db"));
        ASSERT_TRUE(child.started());
        const OpenFiles open = OpenFiles::read();
        EXPECT_TRUE(open.holds(t.path("held")));
        EXPECT_TRUE(open.holds(t.path("held/data.db")));
        // Named through a linked folder, the file is the same one.
        EXPECT_TRUE(open.holds(t.path("linked/held")));
        // This process's own files are not a use.
        EXPECT_FALSE(open.holds(t.path("mine")));
    }
    // Read again after the child is gone, the folder must no longer be held.
    EXPECT_FALSE(OpenFiles::read().holds(t.path("held")));
}

} // namespace
