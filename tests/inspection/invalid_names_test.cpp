// Names that are not valid UTF-8, met by every walk: their bytes count in
// every total, and no walk turns them into a path, since the decoded path
// names no file or, as here, another file.
#include "engine/clutter/clutter_scanner.h"
#include "engine/base/disk_usage.h"
#include "inspection/diskmap/lens_scanner.h"
#include "platform/file_ops.h"
#include "platform/file_walker.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every file holds 64 KiB; the five files give the 5 × kBytes lower bound below.
constexpr qint64 kBytes = 64 * 1024;

class InvalidNames : public ::testing::Test {
protected:
    // Valid names are made through TempTree; names that are not valid UTF-8 are made with raw
    // POSIX calls on byte paths, since a QString cannot hold them.
    void SetUp() override
    {
        // "caf\xe9" is Latin-1; decoded it reads "caf\uFFFD", which is the
        // name of the other, valid file.
        m_tree.sized(QStringLiteral("top/caf\uFFFD"), kBytes);
        m_tree.sized(QStringLiteral("top/plain"), kBytes);
        m_tree.dir(QStringLiteral("top/inner"));
        make("top/caf\xe9", kBytes);
        mkdir("top/dir-\xc0\xaf");
        make("top/dir-\xc0\xaf/inside", kBytes);
        make("top/inner/x\xff", kBytes);
    }
    // Files are unlinked before folders, because rmdir needs an empty folder, and folders go in
    // reverse order of creation, inner before outer.
    void TearDown() override
    {
        for (const QByteArray& file : m_made)
            ::unlink(file.constData());
        for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it)
            ::rmdir(it->constData());
    }

    // Joins the encoded root with the raw bytes of `relative`, without decoding them.
    QByteArray native(const char* relative) const { return QFile::encodeName(m_tree.root()) + '/' + relative; }
    void make(const char* relative, qint64 bytes)
    {
        const QByteArray path = native(relative);
        // A failed ASSERT returns only from this helper, and the file is not recorded for
        // TearDown.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, bytes), 0);
        // Allocated blocks, not a hole: write the bytes.
        const QByteArray data(static_cast<qsizetype>(bytes), 'x');
        ASSERT_EQ(::pwrite(fd, data.constData(), static_cast<size_t>(data.size()), 0), data.size());
        ::close(fd);
        // Recorded so TearDown removes the raw-named files, whose names TempTree never saw.
        m_made << path;
    }
    void mkdir(const char* relative)
    {
        const QByteArray path = native(relative);
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
        m_dirs << path;
    }
    [[nodiscard]] QString top() const { return m_tree.path(QStringLiteral("top")); }
    [[nodiscard]] QString other() const { return m_tree.path(QStringLiteral("top/caf\uFFFD")); }

    TempTree m_tree;
    QList<QByteArray> m_made;
    QList<QByteArray> m_dirs;
};

// Collects the node and all its descendants, depth first, each parent before its children.
void collect(const DiskNodePtr& node, QList<DiskNodePtr>& out)
{
    out << node;
    for (const DiskNodePtr& child : node->children())
        collect(child, out);
}

TEST_F(InvalidNames, everyTotalCountsThemAndTheDiskMapMarksThemWithoutAPath)
{
    // GE and not EQ: the walk's total may include more than the five files' bytes.
    const qint64 total = DiskUsage::walk(top());
    EXPECT_GE(total, 5 * kBytes) << "the fts walk left some out";

    const DiskNodePtr root = LensScanner::map(top(), 3);
    // The map's root counts exactly the bytes of the fts walk, invalid names included.
    EXPECT_EQ(root->bytes(), total) << "the disk map and the fts walk disagree";
    QList<DiskNodePtr> nodes;
    collect(root, nodes);
    int invalid = 0;
    int namingOther = 0;
    for (const DiskNodePtr& node : nodes) {
        if (node->invalidName()) {
            ++invalid;
            // An invalid node has no path; its name shows U+FFFD, except "inside", a valid name
            // flagged because it lies in a folder whose name is invalid.
            EXPECT_TRUE(node->path().isEmpty()) << qPrintable(node->name());
            EXPECT_TRUE(node->name().contains(QChar(0xFFFD))
                        || node->name() == QStringLiteral("inside"))
                << "no visible marker on " << qPrintable(node->name());
        }
        if (node->path() == other())
            ++namingOther;
    }
    // caf\xe9, dir-\xc0\xaf and what is inside it, x\xff.
    EXPECT_EQ(invalid, 4);
    // Only the one real file owns the path; a decoded invalid name giving it a second owner would
    // raise this count.
    EXPECT_EQ(namingOther, 1) << "a decoded name became the path of another file";
}

TEST_F(InvalidNames, theClutterListLeavesThemOutAndCountsThemAsUnreadable)
{
    ClutterScanner::Unlisted unlisted;
    // A threshold of 1 takes every file; files left out of the list are counted in `unlisted`.
    const QList<LooseFile> files = ClutterScanner::files({top()}, 1, {}, &unlisted);
    QStringList paths;
    for (const LooseFile& file : files)
        paths << file.url;
    paths.sort();
    EXPECT_EQ(paths, (QStringList{other(), m_tree.path(QStringLiteral("top/plain"))}));
    // The three files with invalid names or below an invalid folder are left out.
    EXPECT_EQ(unlisted.files, 3);
    qint64 listed = 0;
    for (const LooseFile& file : files)
        listed += file.bytes;
    // Together, listed and unlisted bytes match the walk, so no file drops out of both figures.
    EXPECT_EQ(listed + unlisted.bytes, DiskUsage::walk(top())) << "the clutter figures and the fts walk disagree";
}

TEST_F(InvalidNames, theWalkerReportsThemFlaggedAndEntersThemButNeverMakesAPath)
{
    QStringList flagged;
    QStringList valid;
    FileWalker walk(top());
    for (const WalkEntry& e : walk) {
        if (e.invalidName) {
            EXPECT_TRUE(e.pathString().isEmpty());
            // Raw names are compared as hex of their bytes, since they cannot be held as text.
            flagged << QString::fromLatin1(e.name.toByteArray().toHex());
        } else {
            // Valid entries are kept relative to top, so they compare with bare names.
            valid << e.pathString().mid(top().size() + 1);
        }
    }
    flagged.sort();
    valid.sort();
    // The flagged "inside" entry shows the walker entered the invalid folder.
    EXPECT_EQ(flagged, (QStringList{QStringLiteral("636166e9"), QStringLiteral("6469722dc0af"),
                                    QStringLiteral("696e73696465"), QStringLiteral("78ff")}));
    EXPECT_EQ(valid, (QStringList{QStringLiteral("caf\uFFFD"), QStringLiteral("inner"), QStringLiteral("plain")}));

    // A folder listing leaves them out the same way.
    const auto listed = FileOps::list(top());
    ASSERT_TRUE(listed.has_value());
    QStringList names;
    for (const FileOps::DirEntry& entry : *listed)
        names << entry.name;
    names.sort();
    // The listing of top drops the invalid names and matches the valid walker entries; with inner
    // empty, every valid entry lies directly in top.
    EXPECT_EQ(names, valid);
}

} // namespace
