/*
 * Checks LensScanner::map, which turns a path into a tree of DiskNode values measured in allocated
 * bytes, against real temporary trees built with TempTree. Expected sizes come from the file
 * system itself, either lstat block counts or DiskUsage::walk, and expectSums checks that every
 * listed folder weighs exactly what its children do. The fixture installs a fresh Defaults store
 * with language "en" before each test and drops it after, so the localized name of the folded
 * "Others" node is predictable. The cases cover folding small children, stopping early, ordering,
 * depth limits, links, mounts, odd names and unreadable folders.
 */
#include "inspection/diskmap/lens_scanner.h"

#include "engine/base/disk_usage.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "support/permissions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// Size unit for test files; the checks never assume it, they use the blocks each file actually
// received.
constexpr qint64 kBlock = 4096;

// Returns the bytes actually allocated, not the length: st_blocks counts 512-byte units, so a file
// written with 9000 bytes reports whole blocks. lstat measures a symbolic link itself rather than
// its target. A failed call records a failure and yields 0 from the zeroed struct.
qint64 blocksOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return static_cast<qint64>(st.st_blocks) * 512;
}

// Keeps the order map produced, so comparisons also check sorting.
QStringList names(const DiskNodePtr& node)
{
    QStringList out;
    for (const DiskNodePtr& child : node->children())
        out << child->name();
    return out;
}

// With no match this records a failure but still returns an empty node, so the checks that follow
// run instead of dereferencing null.
DiskNodePtr childNamed(const DiskNodePtr& node, const QString& name)
{
    for (const DiskNodePtr& child : node->children()) {
        if (child->name() == name)
            return child;
    }
    ADD_FAILURE() << "no child " << name.toStdString();
    return DiskNode::make(QString(), QString(), 0, false);
}

// Every listed folder's bytes are the sum of its children's.
void expectSums(const DiskNodePtr& node)
{
    // Childless nodes (files, and folders summed whole) have nothing to compare against.
    if (node->children().isEmpty())
        return;
    qint64 sum = 0;
    for (const DiskNodePtr& child : node->children()) {
        sum += child->bytes();
        expectSums(child);
    }
    EXPECT_EQ(node->bytes(), sum) << node->path().toStdString();
}

class LensScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own prefs file inside prefsDir, which is removed with the fixture, so
        // settings never leak between tests.
        Defaults::setStandard(std::make_shared<Defaults>(prefsDir.path() + QStringLiteral("/prefs.conf")));
        Defaults::standard().set(Prefs::Key::language, QStringLiteral("en"));
    }
    // Clears the global store so no later test sees this one's defaults.
    void TearDown() override { Defaults::setStandard(nullptr); }

    QTemporaryDir prefsDir;
};

TEST_F(LensScannerTest, foldsTheSmallestChildrenIntoOthers)
{
    struct Case {
        const char* label;
        int files;      // file i holds (i + 1) blocks, except the zero-sized ones
        int zeroSized;  // how many of the smallest hold 0 bytes
        int kept;       // children after folding, "Others" included
        QString others; // its name, empty when there is none
    };
    // The table implies that at most 14 children stay listed: with 15 files, 15 - 14 = 1 folds
    // into "Others (1)", and with 20 files, f00..f05 fold. When the folded files are all
    // zero-sized, no Others node is added at all.
    const Case cases[] = {
        {"fourteen stay", 14, 0, 14, {}},
        {"fifteenth folds", 15, 0, 15, QStringLiteral("Others (1)")},
        {"six of twenty fold", 20, 0, 15, QStringLiteral("Others (6)")},
        {"zero-byte rest adds no node", 20, 6, 14, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempTree t;
        qint64 all = 0;
        qint64 folded = 0;
        for (int i = 0; i < c.files; ++i) {
            // Zero-padded names (f00..f19) keep name order equal to index order.
            const QString name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
            // File i gets (i + 1) blocks, so f00 is the smallest; the first zeroSized files are
            // empty.
            const qint64 bytes = i < c.zeroSized ? 0 : (i + 1) * kBlock;
            t.sized(name, bytes);
            const qint64 allocated = blocksOf(t.path(name));
            all += allocated;
            // The smallest files are the lowest indices, so these are exactly the ones expected
            // inside Others.
            if (i < c.files - LensScanner::kMaxChildren)
                folded += allocated;
        }
        const DiskNodePtr root = LensScanner::map(t.root(), 3);
        ASSERT_EQ(root->children().size(), c.kept);
        // The root still counts the folded bytes.
        EXPECT_EQ(root->bytes(), all);
        EXPECT_TRUE(root->isFolder());
        const DiskNodePtr last = root->children().last();
        if (c.others.isEmpty()) {
            EXPECT_FALSE(last->name().startsWith(QLatin1String("Others")));
        } else {
            // The Others node reuses the parent's path and is a childless non-folder, so it can't
            // be opened like a real folder.
            EXPECT_EQ(last->name(), c.others);
            EXPECT_EQ(last->bytes(), folded);
            EXPECT_EQ(last->path(), root->path());
            EXPECT_FALSE(last->isFolder());
            EXPECT_TRUE(last->children().isEmpty());
        }
        expectSums(root);
    }
}

// The first map shows the tree has bytes; then a stop requested before the walk starts must give
// an empty root with zero bytes and no children.
TEST_F(LensScannerTest, aStoppedWalkMeasuresNothingMore)
{
    TempTree tree;
    tree.sized(QStringLiteral("a/one.bin"), 8192).sized(QStringLiteral("b/two.bin"), 8192);
    EXPECT_GT(LensScanner::map(tree.root(), 3)->bytes(), 0);
    std::stop_source stopper;
    stopper.request_stop();
    const DiskNodePtr stopped = LensScanner::map(tree.root(), 3, {}, stopper.get_token());
    EXPECT_EQ(stopped->bytes(), 0);
    EXPECT_TRUE(stopped->children().isEmpty());
}

TEST_F(LensScannerTest, othersFollowsTheLanguageOfTheWalk)
{
    Defaults::standard().set(Prefs::Key::language, QStringLiteral("es"));
    TempTree t;
    for (int i = 0; i < 17; ++i)
        t.sized(QStringLiteral("f%1").arg(i), (i + 1) * kBlock);
    // 17 files at depth 1 fold 17 - 14 = 3, and the name follows the language set in Defaults when
    // the walk runs.
    EXPECT_EQ(LensScanner::map(t.root(), 1)->children().last()->name(), QStringLiteral("Otros (3)"));
}

TEST_F(LensScannerTest, sortsLargestFirstAndKeepsNameOrderForEqualSizes)
{
    TempTree t;
    t.sized(QStringLiteral("b-small"), kBlock)
        .sized(QStringLiteral("d-big"), 3 * kBlock)
        .sized(QStringLiteral("a-mid"), 2 * kBlock)
        .sized(QStringLiteral("e-mid"), 2 * kBlock)
        .sized(QStringLiteral("c-mid"), 2 * kBlock)
        .dir(QStringLiteral("z-empty"))
        .file(QStringLiteral("y-empty"));
    // Larger comes first, and equal sizes go by name: the 2-block files were created a, e, c but
    // come out a, c, e, while the two empty entries come last in name order.
    EXPECT_EQ(names(LensScanner::map(t.root(), 3)),
              (QStringList{QStringLiteral("d-big"), QStringLiteral("a-mid"), QStringLiteral("c-mid"),
                           QStringLiteral("e-mid"), QStringLiteral("b-small"), QStringLiteral("y-empty"),
                           QStringLiteral("z-empty")}));
}

// At depth 3 the root, a and b list their children, and c is a folder leaf summed whole. A
// ".DS_Store" in a listed folder is dropped from the map and the total, while one inside c is
// counted, and ".ds_store" in another case is kept.
TEST_F(LensScannerTest, listsThreeLevelsAndSumsTheRestAsLeaves)
{
    TempTree t;
    t.sized(QStringLiteral("a/b/c/d/e.bin"), 5 * kBlock)
        .sized(QStringLiteral("a/b/c/f.bin"), 2 * kBlock)
        .sized(QStringLiteral("a/b/g.bin"), kBlock)
        .file(QStringLiteral(".DS_Store"), QByteArray(9000, 'd'))
        .file(QStringLiteral("a/.DS_Store"), QByteArray(9000, 'd'))
        .file(QStringLiteral("a/b/c/.DS_Store"), QByteArray(9000, 'd')) // inside a leaf: counted
        .file(QStringLiteral(".ds_store"), QByteArray(9000, 'x'))
        .sized(QStringLiteral(".hidden/h.bin"), kBlock);

    // The lock protects reported in case the progress callback is called from more than one
    // thread.
    std::mutex lock;
    QStringList reported;
    const DiskNodePtr root = LensScanner::map(t.root(), 3, [&](const QString& name) {
        const std::lock_guard guard(lock);
        reported << name;
    });

    EXPECT_EQ(root->name(), QDir(t.root()).dirName());
    // The whole walk minus the two ".DS_Store" files that sit in listed folders.
    EXPECT_EQ(root->bytes(), DiskUsage::walk(t.root()) - blocksOf(t.path(QStringLiteral(".DS_Store")))
                                 - blocksOf(t.path(QStringLiteral("a/.DS_Store"))));
    EXPECT_EQ(names(root), (QStringList{QStringLiteral("a"), QStringLiteral(".ds_store"), QStringLiteral(".hidden")}));
    const DiskNodePtr a = childNamed(root, QStringLiteral("a"));
    EXPECT_EQ(names(a), QStringList{QStringLiteral("b")});
    const DiskNodePtr b = childNamed(a, QStringLiteral("b"));
    const DiskNodePtr c = childNamed(b, QStringLiteral("c"));
    EXPECT_TRUE(c->isFolder());
    EXPECT_TRUE(c->children().isEmpty());
    // The leaf carries everything beneath it: d/e.bin, f.bin and its own ".DS_Store".
    EXPECT_EQ(c->bytes(), DiskUsage::walk(t.path(QStringLiteral("a/b/c"))));
    EXPECT_EQ(c->path(), t.path(QStringLiteral("a/b/c")));
    EXPECT_FALSE(childNamed(b, QStringLiteral("g.bin"))->isFolder());
    expectSums(root);

    // Only listed folders are reported, each once, leaves never.
    reported.sort();
    // The root is reported by its directory name; c is a leaf, so neither it nor anything inside
    // it is reported.
    EXPECT_EQ(reported, (QStringList{QStringLiteral(".hidden"), QDir(t.root()).dirName(),
                                     QStringLiteral("a"), QStringLiteral("b")}));
}

// Depth 0 gives one childless folder holding the whole walk. A single file gives a leaf with its
// own blocks, a link to a folder is not followed, and a missing path is a zero-byte leaf. None of
// these report progress.
TEST_F(LensScannerTest, singleItemsAndDepthZero)
{
    TempTree t;
    t.sized(QStringLiteral("dir/x.bin"), 3 * kBlock).sized(QStringLiteral("file.bin"), kBlock)
        .symlink(QStringLiteral("link"), t.path(QStringLiteral("dir")));
    int calls = 0;
    const auto count = [&](const QString&) { ++calls; };

    const DiskNodePtr whole = LensScanner::map(t.root(), 0, count);
    EXPECT_TRUE(whole->isFolder());
    EXPECT_TRUE(whole->children().isEmpty());
    EXPECT_EQ(whole->bytes(), DiskUsage::walk(t.root()));

    const DiskNodePtr file = LensScanner::map(t.path(QStringLiteral("file.bin")), 3, count);
    EXPECT_FALSE(file->isFolder());
    EXPECT_EQ(file->bytes(), blocksOf(t.path(QStringLiteral("file.bin"))));
    EXPECT_EQ(file->name(), QStringLiteral("file.bin"));

    const DiskNodePtr link = LensScanner::map(t.path(QStringLiteral("link")), 3, count);
    EXPECT_FALSE(link->isFolder());
    EXPECT_EQ(link->bytes(), 0);

    const DiskNodePtr missing = LensScanner::map(t.path(QStringLiteral("missing")), 3, count);
    EXPECT_FALSE(missing->isFolder());
    EXPECT_EQ(missing->bytes(), 0);
    EXPECT_EQ(calls, 0);
}

// "up" points at the root, "loop" at its own parent and "self" at itself. At every depth the total
// stays equal to data.bin alone, so no link is followed or counted, and the walk ends.
TEST_F(LensScannerTest, symbolicLinksAreEmptyLeavesAndLoopsEnd)
{
    TempTree t;
    t.sized(QStringLiteral("real/data.bin"), 4 * kBlock)
        .symlink(QStringLiteral("up"), t.root())
        .symlink(QStringLiteral("real/deeper/loop"), QStringLiteral(".."))
        .symlink(QStringLiteral("real/self"), QStringLiteral("self"));
    for (int depth : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE(depth);
        const DiskNodePtr root = LensScanner::map(t.root(), depth);
        EXPECT_EQ(root->bytes(), blocksOf(t.path(QStringLiteral("real/data.bin"))));
        if (depth >= 1) {
            const DiskNodePtr up = childNamed(root, QStringLiteral("up"));
            EXPECT_EQ(up->bytes(), 0);
            EXPECT_FALSE(up->isFolder());
        }
    }
}

// One file is linked under a, under b and at the root. At every depth the total counts its blocks
// once, agreeing with DiskUsage::walk, and with expectSums holding, the shared blocks are charged
// to only one place, even across separate subtrees.
TEST_F(LensScannerTest, hardLinksCountOnceAcrossTheWholeMap)
{
    TempTree t;
    t.sized(QStringLiteral("a/deep/one.bin"), 8 * kBlock)
        .hardlink(QStringLiteral("b/deep/two.bin"), QStringLiteral("a/deep/one.bin"))
        .hardlink(QStringLiteral("c.bin"), QStringLiteral("a/deep/one.bin"))
        .sized(QStringLiteral("b/own.bin"), kBlock);
    const qint64 once = blocksOf(t.path(QStringLiteral("a/deep/one.bin")));
    for (int depth : {0, 1, 2, 3}) {
        SCOPED_TRACE(depth);
        const DiskNodePtr root = LensScanner::map(t.root(), depth);
        EXPECT_EQ(root->bytes(), once + blocksOf(t.path(QStringLiteral("b/own.bin"))));
        EXPECT_EQ(root->bytes(), DiskUsage::walk(t.root()));
        expectSums(root);
    }
}

TEST_F(LensScannerTest, oddNamesAreMeasured)
{
    TempTree t;
    // The name holds bytes that aren't valid UTF-8, so the folder is made through POSIX calls on
    // the raw bytes.
    const QByteArray raw = QFile::encodeName(t.root()) + "/bad-\xff\xfe-name";
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    // The name does not survive decoding: write and clean up through its raw bytes.
    FILE* f = std::fopen((raw + "/x").constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fwrite(QByteArray(3 * kBlock, 'q').constData(), 1, 3 * kBlock, f);
    std::fclose(f);
    // A newline, non-ASCII letters, leading and trailing spaces and a leading dash, each of which
    // has to reach the measurement intact.
    t.sized(QStringLiteral("new\nline/ñandú €.bin"), kBlock).sized(QStringLiteral(" space "), kBlock)
        .sized(QStringLiteral("-dash"), kBlock);
    const DiskNodePtr root = LensScanner::map(t.root(), 3);
    // The undecodable folder, "new\nline", " space " and "-dash".
    EXPECT_EQ(root->children().size(), 4);
    // The yardstick is each file's own blocks, read through its raw name, so a
    // name that is not UTF-8 can't hide from both sides at once.
    struct stat odd {};
    ASSERT_EQ(::lstat((raw + "/x").constData(), &odd), 0);
    const qint64 expected = static_cast<qint64>(odd.st_blocks) * 512
        + blocksOf(t.path(QStringLiteral("new\nline/ñandú €.bin"))) + blocksOf(t.path(QStringLiteral(" space ")))
        + blocksOf(t.path(QStringLiteral("-dash")));
    EXPECT_EQ(root->bytes(), expected);
    ::unlink((raw + "/x").constData());
    ::rmdir(raw.constData());
}

// Mounts something inside the tree for the test's lifetime.
class Mount {
public:
    // Only records whether mounting worked; a failure leaves nothing to undo.
    Mount(const QByteArray& source, const QByteArray& target, const char* type, unsigned long flags)
        : m_target(target)
    {
        m_mounted = ::mount(source.constData(), target.constData(), type, flags, nullptr) == 0;
    }
    // MNT_DETACH detaches even while the mount is busy, so the temporary tree beneath it can be
    // removed afterward.
    ~Mount()
    {
        if (m_mounted)
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    [[nodiscard]] bool mounted() const { return m_mounted; }

private:
    QByteArray m_target;
    bool m_mounted = false;
};

// A folder that is the mount point of another file system, or of a bind mount from this same disk,
// becomes a zero-byte childless non-folder at any depth. Neither mount's 16 blocks ever reach the
// total, which stays at own.bin alone.
TEST_F(LensScannerTest, otherFileSystemsBelowTheRootAreEmptyLeaves)
{
    struct Case {
        const char* label;
        bool bind; // a bind mount of a folder of this same disk, else a fresh tmpfs
    };
    for (const Case& c : {Case{"bind mount", true}, Case{"tmpfs", false}}) {
        SCOPED_TRACE(c.label);
        TempTree outside;
        outside.sized(QStringLiteral("big.bin"), 16 * kBlock);
        TempTree t;
        t.sized(QStringLiteral("own.bin"), kBlock).dir(QStringLiteral("a/mnt")).dir(QStringLiteral("mnt"));
        const qint64 own = blocksOf(t.path(QStringLiteral("own.bin")));

        const auto mountAt = [&](const QString& where) {
            return c.bind ? std::make_unique<Mount>(QFile::encodeName(outside.root()),
                                                    QFile::encodeName(t.path(where)), nullptr, MS_BIND)
                          : std::make_unique<Mount>("none", QFile::encodeName(t.path(where)), "tmpfs", 0);
        };
        // Declared after the TempTrees, so both mounts are undone before those trees are removed.
        const auto top = mountAt(QStringLiteral("mnt"));
        const auto deep = mountAt(QStringLiteral("a/mnt"));
        // Mounting needs privileges the test may lack; if either mount fails, the test is skipped.
        if (!top->mounted() || !deep->mounted())
            GTEST_SKIP() << "this test needs to mount file systems";
        if (!c.bind) {
            // A fresh tmpfs starts empty, so its file is written after mounting; a bind mount
            // already shows outside's big.bin.
            TempTree(t.path(QStringLiteral("mnt"))).sized(QStringLiteral("big.bin"), 16 * kBlock);
            TempTree(t.path(QStringLiteral("a/mnt"))).sized(QStringLiteral("big.bin"), 16 * kBlock);
        }

        // a/mnt is never a listed child at these depths; it is checked only through the root
        // total.
        for (int depth : {0, 1, 3}) {
            SCOPED_TRACE(depth);
            const DiskNodePtr root = LensScanner::map(t.root(), depth);
            EXPECT_EQ(root->bytes(), own);
            if (depth >= 1) {
                const DiskNodePtr mnt = childNamed(root, QStringLiteral("mnt"));
                EXPECT_EQ(mnt->bytes(), 0);
                EXPECT_FALSE(mnt->isFolder());
                EXPECT_TRUE(mnt->children().isEmpty());
            }
        }
    }
}

// At depth 2, locked is a listed child that can't be read: a zero-byte folder with no children.
// sealed is a leaf summed whole, and the unreadable deeper inside it adds nothing.
TEST_F(LensScannerTest, unreadableFolderIsAnEmptyFolderAndTheMapGoesOn)
{
    TempTree t;
    t.sized(QStringLiteral("locked/inner/x.bin"), kBlock)
        .sized(QStringLiteral("open/y.bin"), kBlock)
        .sized(QStringLiteral("open/sealed/z.bin"), kBlock)
        .sized(QStringLiteral("open/sealed/deeper/w.bin"), kBlock);
    t.chmod(QStringLiteral("locked"), 0).chmod(QStringLiteral("open/sealed/deeper"), 0);
    DiskNodePtr root;
    const auto map = [&] { root = LensScanner::map(t.root(), 2); };
    // When permission bits don't bind this process, the map runs on a thread without permission
    // overrides; if that is impossible, the test is skipped.
    if (permissionBitsBind())
        map();
    else if (!onThreadWithoutPermissionOverrides(map))
        GTEST_SKIP() << kPermissionBitsIgnored;
    // Permissions are restored before any check, so the tree can be deleted whatever the checks
    // find.
    t.chmod(QStringLiteral("locked"), 0755).chmod(QStringLiteral("open/sealed/deeper"), 0755);

    const DiskNodePtr locked = childNamed(root, QStringLiteral("locked"));
    EXPECT_EQ(locked->bytes(), 0);
    EXPECT_TRUE(locked->isFolder());
    EXPECT_TRUE(locked->children().isEmpty());
    // Inside a folder summed whole, the unreadable part counts nothing.
    const DiskNodePtr sealed = childNamed(childNamed(root, QStringLiteral("open")), QStringLiteral("sealed"));
    EXPECT_EQ(sealed->bytes(), blocksOf(t.path(QStringLiteral("open/sealed/z.bin"))));
    // Only y.bin and z.bin count; x.bin and w.bin can't be reached.
    EXPECT_EQ(root->bytes(), blocksOf(t.path(QStringLiteral("open/y.bin")))
                                 + blocksOf(t.path(QStringLiteral("open/sealed/z.bin"))));
    expectSums(root);
}

} // namespace
