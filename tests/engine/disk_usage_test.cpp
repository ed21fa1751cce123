/*
 * Checks DiskUsage against a reference built from lstat, in which a file counts by its allocated
 * blocks times 512, each inode counts once and symbolic links are not followed. The helpers
 * blocksOf and oracle compute that reference on their own. Each test builds a throwaway TempTree
 * and compares walk and size with the reference. The cases cover hard links, links leading out of
 * the tree, names that aren't UTF-8, missing paths and a folder the walk can't read. The last test
 * only checks that volume reports a plausible total and free space.
 */
#include "engine/base/disk_usage.h"

#include "support/permissions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <cstdio>
#include <set>
#include <sys/stat.h>

namespace {

// Returns allocated size, not length: st_blocks counts 512-byte units, so a one-byte file on a
// filesystem with 4096-byte blocks gives 8 × 512 = 4096. lstat measures a link itself, not its
// target, and a failed call is recorded as a test failure while st stays zeroed, giving 0.
qint64 blocksOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return static_cast<qint64>(st.st_blocks) * 512;
}

// What `find PATH -xdev -type f` with unique inodes x 512-byte blocks gives.
qint64 oracle(const QString& root)
{
    std::set<ino_t> seen;
    qint64 sum = 0;
    // NoSymLinks leaves links out of the listing, and without FollowSymlinks the iterator doesn't
    // descend through them either. Hidden and System bring in dot files and special entries, which
    // S_ISREG then narrows to regular files.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st {};
        // insert(...).second is false for an inode already counted, so a file reached under
        // several hard-linked names adds its blocks once.
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && seen.insert(st.st_ino).second)
            sum += static_cast<qint64>(st.st_blocks) * 512;
    }
    return sum;
}

TEST(DiskUsage, walkMatchesUniqueInodeBlocks)
{
    // The big file sits in a separate tree so that both symlinks point outside t; counting through
    // them would add about 3 MB and break the first bound below.
    TempTree big;
    big.sized(QStringLiteral("huge.bin"), 3'000'000);

    TempTree t;
    t.sized(QStringLiteral("a/one-meg.bin"), 1'000'000)
        .hardlink(QStringLiteral("a/same-meg.bin"), QStringLiteral("a/one-meg.bin"))
        .hardlink(QStringLiteral("b/also-same.bin"), QStringLiteral("a/one-meg.bin"))
        .file(QStringLiteral("a/tiny"), "x")
        .file(QStringLiteral("ñandú/Ünïcode €.txt"), QByteArray(5000, 'u'))
        .file(QStringLiteral(".hidden/.dot"), QByteArray(10, 'h'))
        .dir(QStringLiteral("empty"))
        .symlink(QStringLiteral("link-to-big"), big.root())
        .symlink(QStringLiteral("link-to-file"), big.path(QStringLiteral("huge.bin")));

    const qint64 expected = oracle(t.root());
    EXPECT_EQ(DiskUsage::walk(t.root()), expected);
    EXPECT_EQ(DiskUsage::size(t.root()), expected);
    // The three names of the one-meg file count once; the links to big, not at all.
    EXPECT_LT(expected, blocksOf(big.path(QStringLiteral("huge.bin"))));
    // The rest of t is only a few small files, so the total must lie between one and two times the
    // one-meg file's blocks: that file counted, and not a second copy of it.
    EXPECT_GE(expected, blocksOf(t.path(QStringLiteral("a/one-meg.bin"))));
    EXPECT_LT(expected, 2 * blocksOf(t.path(QStringLiteral("a/one-meg.bin"))));
}

TEST(DiskUsage, singleItemsAndMissingPaths)
{
    TempTree t;
    t.file(QStringLiteral("one-byte"), "x").dir(QStringLiteral("empty"))
        .symlink(QStringLiteral("link"), t.path(QStringLiteral("one-byte")));

    const qint64 oneByte = blocksOf(t.path(QStringLiteral("one-byte")));
    EXPECT_GT(oneByte, 1); // allocated blocks, not the length
    EXPECT_EQ(DiskUsage::size(t.path(QStringLiteral("one-byte"))), oneByte);
    EXPECT_EQ(DiskUsage::walk(t.path(QStringLiteral("one-byte"))), oneByte);
    // An empty folder measures 0 and so does a link to the one-byte file, so size counts regular
    // files only and doesn't follow a link given as the path.
    EXPECT_EQ(DiskUsage::size(t.path(QStringLiteral("empty"))), 0);
    EXPECT_EQ(DiskUsage::size(t.path(QStringLiteral("link"))), 0);
    EXPECT_EQ(DiskUsage::size(t.path(QStringLiteral("missing"))), 0);
    EXPECT_EQ(DiskUsage::walk(t.path(QStringLiteral("missing"))), 0);
    EXPECT_EQ(DiskUsage::walk(QString()), 0);
}

TEST(DiskUsage, namesThatAreNotUtf8AreMeasuredToo)
{
    TempTree t;
    t.sized(QStringLiteral("plain.bin"), 10'000);
    // The folder name is built from raw bytes and created with mkdir and fopen, so it never passes
    // through QString.
    const QByteArray odd = QFile::encodeName(t.root()) + "/odd-\xff\xfe";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    FILE* f = std::fopen((odd + "/inside").constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fwrite(QByteArray(20'000, 'q').constData(), 1, 20'000, f);
    std::fclose(f);
    struct stat st {};
    ASSERT_EQ(::lstat((odd + "/inside").constData(), &st), 0);

    // The expected sum takes the inner file's blocks from the raw-byte lstat, so the walk must
    // reach entries whose names aren't valid UTF-8.
    EXPECT_EQ(DiskUsage::walk(t.root()), blocksOf(t.path(QStringLiteral("plain.bin"))) + st.st_blocks * 512);
    ::unlink((odd + "/inside").constData());
    ::rmdir(odd.constData());
}

TEST(DiskUsage, unreadableFolderIsLeftOutAndTheWalkGoesOn)
{
    // Without binding permission bits, chmod 0 would not hide the folder, and the test would prove
    // nothing.
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    TempTree t;
    // z-after sorts after locked, so an equal result also shows the walk went past the folder it
    // couldn't open instead of stopping there.
    t.file(QStringLiteral("readable/a"), QByteArray(9000, 'a'))
        .file(QStringLiteral("locked/b"), QByteArray(9000, 'b'))
        .file(QStringLiteral("z-after/c"), QByteArray(9000, 'c'));
    const qint64 locked = blocksOf(t.path(QStringLiteral("locked/b")));
    // all is taken while everything is still readable, so the expected value is exactly all minus
    // locked/b's blocks.
    const qint64 all = DiskUsage::walk(t.root());
    t.chmod(QStringLiteral("locked"), 0);
    EXPECT_EQ(DiskUsage::walk(t.root()), all - locked);
    // EXPECT doesn't end the test on failure, so this line always runs and the folder is listable
    // again when the tree is removed.
    t.chmod(QStringLiteral("locked"), 0755);
}

TEST(DiskUsage, volumeOfHomeHasCapacity)
{
    // Only bounds are checked because a real volume's numbers vary: a positive total, and free
    // space between 0 and total.
    const Volume::Space space = DiskUsage::volume();
    EXPECT_GT(space.total, 0);
    EXPECT_GE(space.free, 0);
    EXPECT_LE(space.free, space.total);
}

} // namespace
