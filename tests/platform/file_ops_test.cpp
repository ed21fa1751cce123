/*
 * Tests FileOps and Volume, wrappers over POSIX file calls that report an errno value, a bool or
 * an empty optional. Each test builds a throwaway tree with TempTree and checks how the calls
 * treat links: rename never replaces, removal and reads never follow a final link, an atomic write
 * replaces the link itself, and a Folder handle steps only beneath the folder it opened. The lock
 * test checks that two opens of one lock file are held one after the other.
 */
#include "platform/file_ops.h"
#include "platform/volume.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <stdio.h>

namespace {

// Every occupied target, a dangling link included, gives EEXIST and leaves the source in place; a
// free target gives 0 and a missing source ENOENT.
TEST(FileOps, renameNeverReplacesAnythingAtTheTarget)
{
    TempTree t;
    t.file("from", "moving").file("file", "old").dir("dir").symlink("dangling", "nowhere");
    for (const char* target : {"file", "dir", "dangling"}) {
        EXPECT_EQ(FileOps::renameNoReplace(t.path("from"), t.path(target)), EEXIST) << target;
        EXPECT_TRUE(FileOps::exists(t.path("from")));
    }
    EXPECT_EQ(FileOps::readFile(t.path("file"), 100), QByteArray("old"));
    EXPECT_EQ(FileOps::renameNoReplace(t.path("from"), t.path("free")), 0);
    EXPECT_EQ(FileOps::renameNoReplace(t.path("missing"), t.path("free2")), ENOENT);
}

// Only the link inside box goes, not the folder it points to; the second call returns false
// because box no longer exists.
TEST(FileOps, removeTreeDeletesALinkNeverWhatItPointsAt)
{
    TempTree t;
    t.file("outside/keep", "x").symlink("box/link", t.path("outside")).file("box/inner/.hidden");
    EXPECT_TRUE(FileOps::removeTree(t.path("box")));
    EXPECT_FALSE(FileOps::exists(t.path("box")));
    EXPECT_TRUE(FileOps::exists(t.path("outside/keep")));
    EXPECT_FALSE(FileOps::removeTree(t.path("box")));
}

// Hidden names and links are listed; links, even one to a folder, are not marked as folders
// because they aren't followed, so only sub has the flag set. A missing folder gives nullopt.
TEST(FileOps, listingShowsHiddenNamesAndDanglingLinks)
{
    TempTree t;
    t.file("d/.hidden").dir("d/sub").symlink("d/dangling", "nowhere").symlink("d/linkdir", t.path("d/sub"));
    auto entries = FileOps::list(t.path("d")).value();
    // Sorted because the listing order is left to the file system.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    const QList<FileOps::DirEntry> expected{{".hidden", false}, {"dangling", false}, {"linkdir", false}, {"sub", true}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(FileOps::list(t.path("missing")), std::nullopt);
}

// readFile refuses a link as the last step of the path, and a file over the limit: the 6 bytes of
// real exceed a limit of 3, so it returns nullopt.
TEST(FileOps, readFileDoesNotFollowAFinalLink)
{
    TempTree t;
    t.file("real", "secret").symlink("link", t.path("real"));
    EXPECT_EQ(FileOps::readFile(t.path("real"), 100), QByteArray("secret"));
    EXPECT_EQ(FileOps::readFile(t.path("link"), 100), std::nullopt);
    EXPECT_EQ(FileOps::readFile(t.path("real"), 3), std::nullopt);
}

// Writing through the link replaces it with a regular file and leaves mine untouched; box then
// holds its two entries only, so no temporary file is left behind. A missing parent folder makes
// the write fail.
TEST(FileOps, writeFileAtomicallyReplacesALinkNeverWhatItPointsAt)
{
    TempTree t;
    t.file("mine", "precious").symlink("box/manifest.json", t.path("mine")).file("box/plain", "old");
    EXPECT_TRUE(FileOps::writeFileAtomically(t.path("box/manifest.json"), "{}"));
    EXPECT_EQ(FileOps::readFile(t.path("mine"), 100), QByteArray("precious"));
    EXPECT_EQ(FileOps::isSymlink(t.path("box/manifest.json")), std::optional<bool>(false));
    EXPECT_EQ(FileOps::readFile(t.path("box/manifest.json"), 100), QByteArray("{}"));

    EXPECT_TRUE(FileOps::writeFileAtomically(t.path("box/plain"), "new"));
    EXPECT_EQ(FileOps::readFile(t.path("box/plain"), 100), QByteArray("new"));
    EXPECT_EQ(FileOps::list(t.path("box"))->size(), 2) << "nothing is left aside";
    EXPECT_FALSE(FileOps::writeFileAtomically(t.path("missing/file"), "x"));
}

// Volume::deviceOf reports the device holding the link itself unless asked to follow it;
// FileOps::deviceOf follows it, and returns nullopt for a dangling one. Telling them apart needs
// /proc on a device of its own.
TEST(FileOps, deviceOfFollowsAFinalLinkOnlyWhenAsked)
{
    TempTree t;
    t.symlink("proc", "/proc").symlink("dangling", t.path("missing"));
    const auto here = Volume::deviceOf(t.root());
    const auto proc = Volume::deviceOf("/proc");
    ASSERT_TRUE(here && proc);
    if (*here == *proc)
        GTEST_SKIP() << "/proc is not a file system of its own here";
    EXPECT_EQ(FileOps::deviceOf(t.path("proc")), proc);
    EXPECT_EQ(Volume::deviceOf(t.path("proc"), Volume::FinalLink::followed), proc);
    EXPECT_EQ(Volume::deviceOf(t.path("proc")), here);
    EXPECT_EQ(Volume::deviceOf(t.path("dangling")), here);
    EXPECT_EQ(FileOps::deviceOf(t.path("dangling")), std::nullopt);
}

// makeDirectory gives EEXIST for an existing folder; makePath makes missing parents but gives
// ENOTDIR when one step is a plain file.
TEST(FileOps, makeDirectoryIsExclusive)
{
    TempTree t;
    EXPECT_EQ(FileOps::makeDirectory(t.path("d")), 0);
    EXPECT_EQ(FileOps::makeDirectory(t.path("d")), EEXIST);
    t.file("f");
    EXPECT_EQ(FileOps::makePath(t.path("f/x")), ENOTDIR);
    EXPECT_EQ(FileOps::makePath(t.path("a/b/c")), 0);
}

} // namespace

namespace {

// child and descend refuse a link with ELOOP and .. with EINVAL, so no step leaves box, and
// removeTree through the Folder removes only the link.
TEST(FileOpsFolder, stepsBelowAnOpenFolderNeverFollowALink)
{
    TempTree t;
    t.file("outside/keep", "x").file("box/inner/file", "f").symlink("box/link", t.path("outside"));
    const FileOps::Folder box = FileOps::Folder::open(t.path("box"));
    ASSERT_TRUE(box.isOpen());
    EXPECT_EQ(box.child("link").error(), ELOOP);
    // outside/deeper staying absent shows that nothing was made through the link, even with the
    // second argument true.
    EXPECT_EQ(box.descend("link/deeper", true).error(), ELOOP);
    EXPECT_FALSE(FileOps::exists(t.path("outside/deeper")));
    EXPECT_EQ(box.child("..").error(), EINVAL);
    EXPECT_EQ(FileOps::removeTree(box, "link"), 0);
    EXPECT_TRUE(FileOps::exists(t.path("outside/keep")));

    // The folder was opened, so a link put in place of its path later leads nowhere.
    ASSERT_EQ(::rename(QFile::encodeName(t.path("box")).constData(), QFile::encodeName(t.path("aside")).constData()), 0);
    t.symlink("box", t.path("outside"));
    EXPECT_EQ(FileOps::removeTree(box, "inner"), 0);
    EXPECT_FALSE(FileOps::exists(t.path("aside/inner")));
    EXPECT_TRUE(FileOps::exists(t.path("outside/keep")));
    EXPECT_EQ(FileOps::makeDirectory(box, "made"), 0);
    EXPECT_TRUE(FileOps::exists(t.path("aside/made")));
}

// Two atomic writes of m.json leave a single entry with the latest content; a limit of 2 stops the
// listing at two of the three entries.
TEST(FileOpsFolder, atomicWritesLeaveOnlyTheFileAndListsStopAtTheLimit)
{
    TempTree t;
    t.dir("d");
    const FileOps::Folder d = FileOps::Folder::open(t.path("d"));
    EXPECT_TRUE(FileOps::writeFileAtomically(d, "m.json", "one"));
    EXPECT_TRUE(FileOps::writeFileAtomically(d, "m.json", "two"));
    EXPECT_EQ(FileOps::readFile(d, "m.json", 100), QByteArray("two"));
    EXPECT_EQ(FileOps::list(d).value().size(), 1);
    t.file("d/a").file("d/b");
    EXPECT_EQ(FileOps::list(d, 2).value().size(), 2);
    EXPECT_EQ(FileOps::presence(d, "missing"), ENOENT);
    // createFile returns the negated errno, unlike the positive codes of makeDirectory and
    // presence.
    EXPECT_EQ(FileOps::createFile(d, "a", 0600), -EEXIST);
}

// The second lock, through another open of the same file, is held only once
// the first is released.
TEST(FileOpsLock, oneHolderAtATime)
{
    TempTree t;
    t.dir("root");
    const FileOps::Folder root = FileOps::Folder::open(t.path("root"));
    std::atomic<bool> released = false;
    std::atomic<bool> secondSawReleased = false;
    std::thread second;
    {
        // first holds the lock through the sleep, so the second thread's Lock must wait until this
        // scope ends.
        const FileOps::Lock first(root, ".lock");
        ASSERT_EQ(first.error(), 0);
        second = std::thread([&] {
            const FileOps::Lock lock(root, ".lock");
            secondSawReleased = lock.error() == 0 && released.load();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // released is set before first goes away, so only a lock taken after the release can see
        // it true.
        released = true;
    }
    second.join();
    EXPECT_TRUE(secondSawReleased);
}

} // namespace
