/*
 * Tests FileWalker, which iterates over a folder tree and yields a WalkEntry for each entry with
 * its path, name, depth, stat data and flags. WalkOptions choose whether hidden names, package
 * contents, repeated hard links and other file systems are walked, add post-order reports for
 * folders and take an error callback. walkOf turns a walk into relative paths, so most tests
 * compare plain string lists, sorted where the order of siblings is up to the file system.
 */
#include "platform/file_walker.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every report of a walk as "relative path" (with a "/" suffix on the
// post-order report of a folder), in walk order.
QStringList walkOf(const QString& root, WalkOptions options = {})
{
    QString base = root;
    // Trailing slashes are trimmed so mid(base.size() + 1) cuts off exactly the root and one
    // separator: a root of /tmp/x/ becomes /tmp/x; a lone / is kept.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QStringList out;
    FileWalker walk(root, std::move(options));
    for (const WalkEntry& e : walk)
        out << e.pathString().mid(base.size() + 1) + (e.leaving ? QStringLiteral("/") : QString());
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// By default hidden names are skipped and links aren't followed: both links are reported, but the
// 5000-byte file in the other tree never is. With skipHidden off, .dot, .hidden and its contents
// appear too.
TEST(FileWalker, reportsEveryEntryOnceWithoutFollowingLinks)
{
    TempTree elsewhere;
    elsewhere.sized(QStringLiteral("inside-target.bin"), 5000);
    TempTree t;
    t.file(QStringLiteral("ñandú/Ünïcode €.txt"), "u")
        .file(QStringLiteral("a/b/c.txt"), "c")
        .dir(QStringLiteral("empty"))
        .file(QStringLiteral(".hidden/x"), "x")
        .file(QStringLiteral(".dot"), "d")
        .symlink(QStringLiteral("link-to-folder"), elsewhere.root())
        .symlink(QStringLiteral("dangling"), QStringLiteral("/nowhere/at/all"));

    EXPECT_EQ(sorted(walkOf(t.root())),
              (QStringList{"a", "a/b", "a/b/c.txt", "dangling", "empty", "link-to-folder", "ñandú",
                           "ñandú/Ünïcode €.txt"}));

    WalkOptions all;
    all.skipHidden = false;
    EXPECT_EQ(sorted(walkOf(t.root(), all)),
              (QStringList{".dot", ".hidden", ".hidden/x", "a", "a/b", "a/b/c.txt", "dangling", "empty",
                           "link-to-folder", "ñandú", "ñandú/Ünïcode €.txt"}));
}

// file.bin is at depth 2 under d at depth 1; allocated is st_blocks times 512 as lstat counts it,
// and modifiedMs divided by 1000 gives the whole seconds of st_mtim.
TEST(FileWalker, statDataDepthAndTypes)
{
    TempTree t;
    t.sized(QStringLiteral("d/file.bin"), 10'000).symlink(QStringLiteral("d/link"), QStringLiteral("file.bin"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(t.path(QStringLiteral("d/file.bin"))).constData(), &st), 0);

    QMap<QString, WalkEntry> seen;
    FileWalker walk(t.root());
    ASSERT_TRUE(walk.opened());
    for (const WalkEntry& e : walk)
        seen.insert(e.nameString(), e);
    // Three entries, d, file.bin and link: the root itself is not reported.
    ASSERT_EQ(seen.size(), 3);
    const WalkEntry& file = seen[QStringLiteral("file.bin")];
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.depth, 2);
    EXPECT_EQ(file.size, 10'000);
    EXPECT_EQ(file.allocated, static_cast<qint64>(st.st_blocks) * 512);
    EXPECT_EQ(file.inode, st.st_ino);
    EXPECT_EQ(file.device, st.st_dev);
    EXPECT_EQ(file.modifiedMs / 1000, st.st_mtim.tv_sec);
    EXPECT_TRUE(seen[QStringLiteral("link")].isSymlink());
    EXPECT_TRUE(seen[QStringLiteral("d")].isDirectory());
    EXPECT_EQ(seen[QStringLiteral("d")].depth, 1);
    EXPECT_FALSE(seen[QStringLiteral("d")].otherDevice);
}

// skipDescendants while on skip-me keeps its contents out; with skipPackageContents, folders named
// as packages, the uppercase .APP included, are reported flagged but not entered, while
// notes.app.txt is an ordinary folder, so the two inside entries come from keep and notes.app.txt.
TEST(FileWalker, skipDescendantsAndPackagesAreNotEntered)
{
    TempTree t;
    t.file(QStringLiteral("skip-me/inside"), "x")
        .file(QStringLiteral("keep/inside"), "x")
        .file(QStringLiteral("Tool.APP/Contents/bin"), "x")
        .file(QStringLiteral("Photos Library.photoslibrary/db"), "x")
        .file(QStringLiteral("notes.app.txt/inside"), "x");

    QStringList out;
    WalkOptions options;
    options.skipPackageContents = true;
    FileWalker walk(t.root(), options);
    for (const WalkEntry& e : walk) {
        out << e.nameString() + (e.package ? QStringLiteral(" [package]") : QString());
        if (e.name == "skip-me")
            walk.skipDescendants();
    }
    EXPECT_EQ(sorted(out), (QStringList{"Photos Library.photoslibrary [package]", "Tool.APP [package]", "inside",
                                        "inside", "keep", "notes.app.txt", "skip-me"}));

    // Without the option a package is reported as one and walked like a folder.
    EXPECT_TRUE(walkOf(t.root()).contains(QStringLiteral("Tool.APP/Contents/bin")));
}

// Only the last suffix counts, matched without regard to case; a bare suffix, a dot plus suffix
// alone, a longer suffix or a package suffix followed by more text is not a package.
TEST(FileWalker, packageNames)
{
    struct Case {
        const char* name;
        bool package;
    } const cases[] = {
        {"Safari.app", true},     {"X.Bundle", true},   {"Qt.framework", true}, {"Photos.photoslibrary", true},
        {"A.xcarchive", true},    {"Audio.plugin", true}, {"iMovie Theater.theater", true},
        {"app", false},           {".app", false},      {"notes.app.txt", false}, {"Application", false},
        {"my.applications", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileWalker::isPackageName(QString::fromUtf8(c.name)), c.package) << c.name;
}

// files counts entries containing a slash, the ones inside a or b; by default a second name for
// the same file is left out, and with hardLinksOnce off both names appear.
TEST(FileWalker, hardLinksOnceOnlyWhenAsked)
{
    TempTree t;
    t.file(QStringLiteral("a/one"), "same").hardlink(QStringLiteral("b/two"), QStringLiteral("a/one"));
    auto files = [](const QStringList& walk) {
        return std::count_if(walk.begin(), walk.end(), [](const QString& p) { return p.contains('/'); });
    };
    EXPECT_EQ(files(walkOf(t.root())), 1);
    WalkOptions every;
    every.hardLinksOnce = false;
    EXPECT_EQ(files(walkOf(t.root(), every)), 2);
}

// With reportLeave each folder is reported again after everything inside it, so the order is fixed
// here and needs no sorting.
TEST(FileWalker, postOrderReportsFollowTheContents)
{
    TempTree t;
    t.file(QStringLiteral("d/e/f"), "x");
    WalkOptions options;
    options.reportLeave = true;
    EXPECT_EQ(walkOf(t.root(), options), (QStringList{"d", "d/e", "d/e/f", "d/e/", "d/"}));
}

// Names whose bytes aren't valid UTF-8 still appear, flagged invalidName with an empty pathString,
// and the flag carries down to entries beneath such a folder; seen is keyed by raw path bytes so
// those entries can be compared.
TEST(FileWalker, namesThatAreNotUtf8AreReportedFlaggedWithoutAPath)
{
    TempTree t;
    t.file(QStringLiteral("good"), "x");
    const QByteArray bad = QFile::encodeName(t.root()) + "/bad-\xff\xfe-name";
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QByteArray badDir = QFile::encodeName(t.root()) + "/dir-\xc0\xaf";
    ASSERT_EQ(::mkdir(badDir.constData(), 0755), 0);
    ASSERT_EQ(::close(::open((badDir + "/inner").constData(), O_CREAT | O_WRONLY, 0644)), 0);
    QMap<QByteArray, bool> seen;
    FileWalker walk(t.root());
    for (const WalkEntry& e : walk) {
        seen.insert(e.path.toByteArray().mid(QFile::encodeName(t.root()).size() + 1), e.invalidName);
        if (e.invalidName) {
            EXPECT_TRUE(e.pathString().isEmpty());
        }
    }
    EXPECT_EQ(seen, (QMap<QByteArray, bool>{{"good", false},
                                            {"bad-\xff\xfe-name", true},
                                            {"dir-\xc0\xaf", true},
                                            {"dir-\xc0\xaf/inner", true}}));
    // QTemporaryDir can't name these either; remove them here.
    ::unlink(bad.constData());
    ::unlink((badDir + "/inner").constData());
    ::rmdir(badDir.constData());
}

// A link given as the root is walked into, and entries are named below the link; a trailing slash
// on the root gives the same names. A missing root, a plain file or an empty path leave the walker
// unopened, and next() returns nullptr at once.
TEST(FileWalker, rootsThatAreLinksMissingOrFiles)
{
    TempTree real;
    real.file(QStringLiteral("x"), "x");
    TempTree t;
    t.symlink(QStringLiteral("link"), real.root()).file(QStringLiteral("plain"), "p");

    // A root named through a link is walked, under the name it was given.
    EXPECT_EQ(walkOf(t.path(QStringLiteral("link"))), QStringList{"x"});
    EXPECT_EQ(walkOf(t.root() + QStringLiteral("/")), (sorted({"link", "plain"})));

    for (const QString& root : {t.path(QStringLiteral("missing")), t.path(QStringLiteral("plain")), QString()}) {
        FileWalker walk(root);
        EXPECT_FALSE(walk.opened()) << root.toStdString();
        EXPECT_EQ(walk.next(), nullptr);
    }
}

// The mount point is reported with otherDevice set, but what is inside it appears only with
// crossMounts; the test skips where mounting isn't allowed.
TEST(FileWalker, otherFileSystemsAreEnteredOnlyWhenAsked)
{
    TempTree t;
    t.file(QStringLiteral("here"), "h");
    const ScratchMount mount(t.path(QStringLiteral("mnt")), 1 << 20);
    if (!mount.mounted())
        GTEST_SKIP() << "mounting a scratch file system is not allowed here";
    // Written after mounting, so the file lands in the scratch file system rather than the folder
    // beneath it.
    TempTree(t.path(QStringLiteral("mnt"))).file(QStringLiteral("there"), "t");

    EXPECT_EQ(sorted(walkOf(t.root())), (QStringList{"here", "mnt"}));
    WalkOptions cross;
    cross.crossMounts = true;
    EXPECT_EQ(sorted(walkOf(t.root(), cross)), (QStringList{"here", "mnt", "mnt/there"}));
    FileWalker walk(t.root());
    for (const WalkEntry& e : walk)
        EXPECT_EQ(e.otherDevice, e.name == "mnt") << e.nameString().toStdString();
}

// A folder with mode 0 can't be read: it is still reported, onError gets its full path once, and
// the walk continues into open. The mode is restored at the end so the tree can be removed.
TEST(FileWalker, unreadableFolderIsReportedAndTheWalkGoesOn)
{
    if (runningAsRoot())
        GTEST_SKIP() << "root reads any folder; permission failures can't be made here";
    TempTree t;
    t.file(QStringLiteral("locked/secret"), "s").file(QStringLiteral("open/visible"), "v");
    t.chmod(QStringLiteral("locked"), 0);
    QStringList errors;
    WalkOptions options;
    options.onError = [&](const QString& path, int) { errors << path; };
    EXPECT_EQ(sorted(walkOf(t.root(), options)), (QStringList{"locked", "open", "open/visible"}));
    EXPECT_EQ(errors, QStringList{t.path(QStringLiteral("locked"))});
    t.chmod(QStringLiteral("locked"), 0755);
}

} // namespace
