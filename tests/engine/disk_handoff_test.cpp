/*
 * Checks the handoff that copies chosen files onto a folder on another disk. Each copy takes a
 * free name so nothing is overwritten, is checked against its original, and is removed on failure,
 * while every original stays where it was. Failures are reported per file with an errno, in input
 * order, and the remaining files go on. Volume facts are faked through DiskHandoff::ScopedVolumes,
 * built by twoDisks, unless real mounts are used. FileOps::ScopedHooks injects a step callback
 * that fires at points during a copy, which lets tests repoint the destination or request a stop
 * mid-copy.
 */
#include "engine/clutter/disk_handoff.h"

#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/file_ops.h"
#include "print_failure.h"

#include "support/temp_tree.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <stop_token>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Includes hidden and system entries, so any leftover of a failed copy shows up; sorted by name
// for stable comparison.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The destination folder stands on "another disk": the volume layer is faked
// so the source's and the destination's volumes differ.
DiskHandoff::Volumes twoDisks(const QString& destinationRoot, qint64 freeThere, bool writable = true)
{
    // A plain string-prefix test: paths under destinationRoot are on "usb", everything else on
    // "internal". Free space, writability and name are the same for every path.
    DiskHandoff::Volumes v;
    v.id = [destinationRoot](const QString& path) -> std::optional<QString> {
        return path.startsWith(destinationRoot) ? QStringLiteral("usb") : QStringLiteral("internal");
    };
    v.available = [freeThere](const QString&) -> std::optional<qint64> { return freeThere; };
    v.writable = [writable](const QString&) { return writable; };
    v.name = [](const QString&) { return QStringLiteral("Backup Drive"); };
    return v;
}

// Numbering starts at 2 and skips taken names, so with report.pdf and report 2.pdf present the
// answer is report 3.pdf. A dangling link still takes its name. A name not yet taken comes back as
// the full path unchanged.
TEST(DiskHandoff, freeNamesNumberFromTwo)
{
    TempTree t;
    t.file(QStringLiteral("report.pdf")).file(QStringLiteral("report 2.pdf")).file(QStringLiteral("notes"));
    t.symlink(QStringLiteral("dangling.txt"), QStringLiteral("/nowhere/at/all"));
    struct Case {
        const char* name;
        const char* expected;
    } const cases[] = {
        {"report.pdf", "report 3.pdf"},
        {"notes", "notes 2"},
        {"dangling.txt", "dangling 2.txt"},
        {"fresh.mov", "fresh.mov"},
        {"archive.tar.gz", "archive.tar.gz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskHandoff::free(QString::fromUtf8(c.name), t.root()), t.path(QString::fromUtf8(c.expected)))
            << c.name;
}

TEST(DiskHandoff, copiesVerifiesAndNeverOverwrites)
{
    TempTree source;
    TempTree disk;
    source.file(QStringLiteral("a/report.pdf"), QByteArray(3'000'000, 'r'))
        .file(QStringLiteral("b/photo.jpg"), "jpeg bytes")
        .file(QStringLiteral("c/movie.mov"), QByteArray(100'000, 'm'));
    disk.file(QStringLiteral("report.pdf"), "older report").file(QStringLiteral("report 2.pdf"), "another");
    // Ten billion bytes free, so room never stops these copies.
    const DiskHandoff::ScopedVolumes fake(twoDisks(disk.root(), 10'000'000'000));

    const QStringList originals{source.path(QStringLiteral("a/report.pdf")), source.path(QStringLiteral("b/photo.jpg")),
                                source.path(QStringLiteral("c/movie.mov"))};
    // Copies land flat in the destination under the file's own name. The colliding report.pdf
    // becomes report 3.pdf, leaving both existing files as they were.
    const DiskHandoff::CopyResult result = DiskHandoff::copy(originals, disk.root());
    EXPECT_EQ(result.copied, originals);
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_EQ(read(disk.path(QStringLiteral("report 3.pdf"))), read(originals[0]));
    EXPECT_EQ(read(disk.path(QStringLiteral("report.pdf"))), QByteArray("older report"));
    EXPECT_EQ(read(disk.path(QStringLiteral("report 2.pdf"))), QByteArray("another"));
    EXPECT_EQ(read(disk.path(QStringLiteral("photo.jpg"))), QByteArray("jpeg bytes"));
    for (const QString& original : originals)
        EXPECT_TRUE(QFile::exists(original)) << original.toStdString();
    EXPECT_TRUE(DiskHandoff::identical(originals[2], disk.path(QStringLiteral("movie.mov"))));
}

// A folder fails with EISDIR, a missing path with ENOENT and an empty file with ENODATA. The files
// after each failure are still copied, and only the two good copies appear on the disk.
TEST(DiskHandoff, failuresLeaveNothingBehindAndTheRestGoesOn)
{
    TempTree source;
    TempTree disk;
    source.file(QStringLiteral("one.bin"), QByteArray(5000, '1'))
        .dir(QStringLiteral("a folder"))
        .file(QStringLiteral("a folder/inside"), "x")
        .file(QStringLiteral("empty.txt"))
        .file(QStringLiteral("three.bin"), QByteArray(7000, '3'));
    const QStringList originals{source.path(QStringLiteral("one.bin")), source.path(QStringLiteral("a folder")),
                                source.path(QStringLiteral("missing.bin")), source.path(QStringLiteral("empty.txt")),
                                source.path(QStringLiteral("three.bin"))};
    const DiskHandoff::CopyResult result = DiskHandoff::copy(originals, disk.root());
    EXPECT_EQ(result.copied, (QStringList{originals[0], originals[4]}));
    const QList<ItemFailure> failed{{originals[1], EISDIR}, {originals[2], ENOENT}, {originals[3], ENODATA}};
    EXPECT_EQ(result.failed, failed);
    EXPECT_EQ(entries(disk.root()), (QStringList{"one.bin", "three.bin"}));
    EXPECT_TRUE(QFile::exists(source.path(QStringLiteral("a folder/inside"))));
    EXPECT_TRUE(QFile::exists(originals[3]));

    // Into a folder that can't take files, nothing is copied and nothing is touched.
    const DiskHandoff::CopyResult nowhere = DiskHandoff::copy({originals[0]}, disk.path(QStringLiteral("no-such-folder")));
    EXPECT_EQ(nowhere.failed, (QList<ItemFailure>{{originals[0], ENOENT}}));
    EXPECT_TRUE(QFile::exists(originals[0]));
}

TEST(DiskHandoff, aFullDiskFailsOneCopyAndKeepsNothingOfIt)
{
    TempTree source;
    source.file(QStringLiteral("small.bin"), QByteArray(100'000, 's'))
        .file(QStringLiteral("large.bin"), QByteArray(3'000'000, 'l'))
        .file(QStringLiteral("other.bin"), QByteArray(50'000, 'o'));
    TempTree t;
    // A 1 MiB (1,048,576-byte) scratch file system. Declared after t, so it is destroyed before
    // t's folder is removed.
    const ScratchMount disk(t.path(QStringLiteral("usb")), 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a scratch file system is not allowed here";
    const QString usb = t.path(QStringLiteral("usb"));

    // The real volume facts see another disk without room for the large file.
    const auto problem = DiskHandoff::problem(usb, 3'000'000, source.root());
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, DiskHandoff::Problem::Kind::NotEnoughSpace);
    EXPECT_EQ(problem->needed, 3'000'000 + DiskHandoff::kSafetyMargin);
    EXPECT_LE(problem->free, 1 << 20);

    const QStringList originals{source.path(QStringLiteral("small.bin")), source.path(QStringLiteral("large.bin")),
                                source.path(QStringLiteral("other.bin"))};
    // The 100,000- and 50,000-byte files fit, and the 3,000,000-byte one fails with ENOSPC. Its
    // partial copy is gone and its original keeps all its bytes.
    const DiskHandoff::CopyResult result = DiskHandoff::copy(originals, usb);
    EXPECT_EQ(result.copied, (QStringList{originals[0], originals[2]}));
    ASSERT_EQ(result.failed.size(), 1);
    EXPECT_EQ(result.failed.first().path, originals[1]);
    EXPECT_EQ(result.failed.first().error, ENOSPC);
    EXPECT_EQ(entries(usb), (QStringList{"other.bin", "small.bin"}));
    EXPECT_EQ(read(originals[1]).size(), 3'000'000);
}

// Same size and same bytes are both required, and the size must be above zero. Two empty files are
// not identical, and a missing file never matches.
TEST(DiskHandoff, identicalNeedsSamePositiveSizeAndContent)
{
    TempTree t;
    t.file(QStringLiteral("a"), "same content").file(QStringLiteral("b"), "same content")
        .file(QStringLiteral("c"), "same contenT").file(QStringLiteral("d"), "longer content!")
        .file(QStringLiteral("e")).file(QStringLiteral("f"));
    struct Case {
        const char* a;
        const char* b;
        bool identical;
    } const cases[] = {
        {"a", "b", true}, {"a", "c", false}, {"a", "d", false}, {"e", "f", false}, {"a", "missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskHandoff::identical(t.path(QString::fromLatin1(c.a)), t.path(QString::fromLatin1(c.b))),
                  c.identical)
            << c.a << " " << c.b;
}

// The checks come in this order: same disk first, even with room and write access, then
// writability, then room. Room is enough when free space equals size plus kSafetyMargin exactly.
// One byte less reports both the needed amount and the free amount.
TEST(DiskHandoff, problemsOfADestination)
{
    TempTree source;
    TempTree disk;
    constexpr qint64 kBytes = 1'000'000;
    const qint64 exactly = kBytes + DiskHandoff::kSafetyMargin;
    using Kind = DiskHandoff::Problem::Kind;
    struct Case {
        const char* what;
        QString destination;
        qint64 free;
        bool writable;
        std::optional<DiskHandoff::Problem> expected;
    } const cases[] = {
        {"same disk, even writable and roomy", source.path(QStringLiteral("sub")), 1'000'000'000'000, true,
         DiskHandoff::Problem{Kind::SameDisk}},
        {"not writable", disk.root(), 1'000'000'000'000, false, DiskHandoff::Problem{Kind::NotWritable}},
        {"exactly enough room", disk.root(), exactly, true, std::nullopt},
        {"one byte short", disk.root(), exactly - 1, true,
         DiskHandoff::Problem{Kind::NotEnoughSpace, exactly, exactly - 1}},
    };
    for (const Case& c : cases) {
        // Each iteration installs its own fake volumes, and they are dropped at the end of the
        // loop body.
        const DiskHandoff::ScopedVolumes fake(twoDisks(disk.root(), c.free, c.writable));
        EXPECT_EQ(DiskHandoff::problem(c.destination, kBytes, source.root()), c.expected) << c.what;
    }

    // Unreadable facts: the same-disk test is passed, unknown room counts as none.
    DiskHandoff::Volumes unknown;
    unknown.id = [](const QString&) { return std::nullopt; };
    unknown.available = [](const QString&) { return std::nullopt; };
    unknown.writable = [](const QString&) { return true; };
    unknown.name = [](const QString&) { return QString(); };
    const DiskHandoff::ScopedVolumes fake(unknown);
    // With no volume IDs the disks are not taken as the same, and unknown free space is reported
    // as 0 bytes.
    EXPECT_EQ(DiskHandoff::problem(source.path(QStringLiteral("sub")), kBytes, source.root()),
              (DiskHandoff::Problem{Kind::NotEnoughSpace, exactly, 0}));
    // With an empty volume name from the fake, the folder's own name, Backups, is given instead.
    EXPECT_EQ(DiskHandoff::volumeName(disk.path(QStringLiteral("Backups"))), QStringLiteral("Backups"));
}

// A named pipe opened for reading waits for a writer; the copy must refuse it
// at once and go on with the next file.
TEST(DiskHandoff, aNamedPipeIsRefusedWithoutWaiting)
{
    TempTree source;
    TempTree disk;
    source.file(QStringLiteral("real.bin"), QByteArray(4000, 'r'));
    const QString pipe = source.path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList originals{pipe, source.path(QStringLiteral("real.bin"))};
    // Run on another thread so a copy blocked in open() can be noticed instead of hanging the
    // test.
    auto running = std::async(std::launch::async, [&] { return DiskHandoff::copy(originals, disk.root()); });
    if (running.wait_for(std::chrono::milliseconds(Waits::ceiling())) != std::future_status::ready) {
        // Release the copy stuck in open() so the test can end.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        FAIL() << "the copy waited on the named pipe";
    }
    const DiskHandoff::CopyResult result = running.get();
    EXPECT_EQ(result.copied, QStringList{originals[1]});
    // The pipe fails with EINVAL and the regular file after it is still copied.
    EXPECT_EQ(result.failed, (QList<ItemFailure>{{pipe, EINVAL}}));
    EXPECT_EQ(entries(disk.root()), QStringList{"real.bin"});
}

// The chosen folder is a link; while a copy is checked, the link is pointed
// at another folder and the copy is spoiled. The failed copy is removed from
// the folder it was made in, and the other folder is not touched.
TEST(DiskHandoff, aDestinationRepointedDuringACopyLeavesNothingBehind)
{
    TempTree source;
    TempTree t;
    source.file(QStringLiteral("big.bin"), QByteArray(300'000, 'b'));
    t.dir(QStringLiteral("first")).file(QStringLiteral("second/big.bin"), "theirs");
    t.symlink(QStringLiteral("chosen"), t.path(QStringLiteral("first")));
    const QString chosen = t.path(QStringLiteral("chosen"));
    bool repointed = false;
    // Fires once, at the step for the copy's path inside the chosen link, and only after the copy
    // exists in first. It repoints the link to second and appends a byte to the copy in first, so
    // verification fails.
    FileOps::ScopedHooks race({.step = [&](const QString& path) {
        if (repointed || path != chosen + QStringLiteral("/big.bin") || !QFile::exists(t.path(QStringLiteral("first/big.bin"))))
            return;
        repointed = true;
        ASSERT_EQ(::unlink(QFile::encodeName(chosen).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(t.path(QStringLiteral("second"))).constData(),
                            QFile::encodeName(chosen).constData()), 0);
        QFile spoil(t.path(QStringLiteral("first/big.bin")));
        ASSERT_TRUE(spoil.open(QIODevice::Append));
        spoil.write("x");
    }});
    const DiskHandoff::CopyResult result = DiskHandoff::copy({source.path(QStringLiteral("big.bin"))}, chosen);
    EXPECT_TRUE(repointed);
    // The spoiled copy is reported as EIO. It is removed from first, and second's own big.bin
    // keeps its content.
    EXPECT_EQ(result.failed, (QList<ItemFailure>{{source.path(QStringLiteral("big.bin")), EIO}}));
    EXPECT_TRUE(entries(t.path(QStringLiteral("first"))).isEmpty());
    EXPECT_EQ(read(t.path(QStringLiteral("second/big.bin"))), QByteArray("theirs"));
}

// Stopped while a file is being copied: that copy goes, the one made before
// stays, the rest is not started.
TEST(DiskHandoff, aStoppedCopyRemovesOnlyTheFileItWasMaking)
{
    TempTree source;
    TempTree disk;
    source.file(QStringLiteral("one.bin"), QByteArray(5000, '1'))
        .file(QStringLiteral("two.bin"), QByteArray(5000, '2'))
        .file(QStringLiteral("three.bin"), QByteArray(5000, '3'));
    disk.file(QStringLiteral("mine.txt"), "mine");
    std::stop_source stop;
    // Requests the stop when the copy of two.bin is under way, so one.bin is already complete.
    FileOps::ScopedHooks asked({.step = [&](const QString& path) {
        if (path == disk.path(QStringLiteral("two.bin")))
            stop.request_stop();
    }});
    const QStringList originals{source.path(QStringLiteral("one.bin")), source.path(QStringLiteral("two.bin")),
                                source.path(QStringLiteral("three.bin"))};
    const DiskHandoff::CopyResult result = DiskHandoff::copy(originals, disk.root(), stop.get_token());
    EXPECT_EQ(result.copied, QStringList{originals[0]});
    // The interrupted file and the one never started both fail with ECANCELED. The disk keeps only
    // its own file and the finished copy.
    EXPECT_EQ(result.failed, (QList<ItemFailure>{{originals[1], ECANCELED}, {originals[2], ECANCELED}}));
    EXPECT_EQ(entries(disk.root()), (QStringList{"mine.txt", "one.bin"}));
    for (const QString& original : originals)
        EXPECT_TRUE(QFile::exists(original));
}

TEST(DiskHandoff, realVolumesOfOneFolderAgree)
{
    TempTree t;
    t.dir(QStringLiteral("a")).dir(QStringLiteral("b"));
    // Two folders in one temporary tree must sit on one real volume with a readable ID.
    const auto a = DiskHandoff::volumeID(t.path(QStringLiteral("a")));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a, DiskHandoff::volumeID(t.path(QStringLiteral("b"))));
    // With real volume facts, a destination on the source's disk is refused as SameDisk.
    EXPECT_EQ(DiskHandoff::problem(t.path(QStringLiteral("a")), 1, t.path(QStringLiteral("b"))),
              DiskHandoff::Problem{DiskHandoff::Problem::Kind::SameDisk});
    EXPECT_FALSE(DiskHandoff::volumeName(t.root()).isEmpty());
}

TEST(DiskHandoff, messagesNameWhatIsReallyNeeded)
{
    QTemporaryDir dir;
    auto defaults = std::make_shared<Defaults>(dir.path() + QStringLiteral("/prefs.conf"));
    Defaults::setStandard(defaults);
    // 1,200,000,000 and 500,000,000 bytes show as 1.2 GB and 500 MB in decimal units, with a
    // decimal comma in Spanish.
    const DiskHandoff::Problem short_{DiskHandoff::Problem::Kind::NotEnoughSpace, 1'200'000'000, 500'000'000};
    defaults->set(Prefs::Key::language, QStringLiteral("en"));
    EXPECT_EQ(short_.message(), QStringLiteral("That disk has 500 MB free and 1.2 GB is needed."));
    EXPECT_EQ(DiskHandoff::Problem{DiskHandoff::Problem::Kind::SameDisk}.message(),
              QStringLiteral("That folder is on the same disk: that frees nothing. Choose one on another disk."));
    defaults->set(Prefs::Key::language, QStringLiteral("es"));
    EXPECT_EQ(short_.message(), QStringLiteral("Ese disco tiene 500 MB libres y hacen falta 1,2 GB."));
    EXPECT_EQ(DiskHandoff::Problem{DiskHandoff::Problem::Kind::NotWritable}.message(),
              QStringLiteral("No puedo escribir en ese disco. Revisa que no esté protegido."));
    // EXPECT failures do not return, so this reset always runs and later tests do not see this
    // test's Defaults.
    Defaults::setStandard(nullptr);
}

} // namespace
