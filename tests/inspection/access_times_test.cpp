// A scan reads the user's files without changing when they were last opened:
// the forgotten downloads it reports rest on exactly those dates.
#include "engine/clutter/clutter_scanner.h"
#include "inspection/media/embedded_preview.h"
#include "inspection/media/media_scanner.h"
#include "inspection/media/photo_header.h"
#include "inspection/media/photo_thumbnail.h"
#include "inspection/video/video_export.h"
#include "photo_fixtures.h"
#include "support/scoped_home.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds in a day, used to set times back and to judge whether a read moved an access time.
constexpr qint64 kDay = 86'400;

// Both times keep nanoseconds, so a comparison catches any change, even below a second.
struct Times {
    timespec access{};
    timespec modified{};
};

// Returns nullopt when stat fails; st_atim and st_mtim are the POSIX timespec fields.
std::optional<Times> timesOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Times{st.st_atim, st.st_mtim};
}

// Two times are equal only when seconds and nanoseconds both match.
bool same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Sets the file's access time `accessDays` and its modification time
// `modifiedDays` back from now.
bool setBack(const QString& path, qint64 accessDays, qint64 modifiedDays)
{
    // With 100 days, for example, the access time becomes now minus 8,640,000 seconds; nanoseconds
    // are set to 0.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const timespec times[2] = {{static_cast<time_t>(now - accessDays * kDay), 0},
                               {static_cast<time_t>(now - modifiedDays * kDay), 0}};
    // Flags 0 follows symlinks; the result is true only when both times were set.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Reads the file through a plain open, as any program would.
bool readPlainly(const QString& path)
{
    // No O_NOATIME, so this read updates the access time wherever the mount allows it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    // Reads to end of file or error and discards the data; only a failed open returns false.
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
    return true;
}

// A JPEG padded with zeros after its end, to pass the scan's minimum size
// (readers stop at the end-of-image marker).
bool writePhoto(const QString& path, const QImage& image, const QString& taken)
{
    // The photo carries `taken` as its capture time, which the look-alike grouping can use.
    if (!PhotoFixtures::writeJpeg(path, image, taken))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return false;
    // A 12,000-byte JPEG, for example, gets 28,000 zero bytes; a file already at 40,000 bytes or
    // more is left as it is.
    const qint64 missing = 40'000 - file.size();
    return missing <= 0 || file.write(QByteArray(missing, '\0')) == missing;
}

// Keeps the scanner's order, so the two forgotten lists below compare as ordered lists.
QStringList pathsOf(const QList<LooseFile>& files)
{
    QStringList paths;
    for (const LooseFile& file : files)
        paths << file.url;
    return paths;
}

// Builds a home, points ScopedHome at it, writes downloads, a video and a photo burst with one
// copy, sets every file's times back, and records them for expectTimesKept.
class AccessTimesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the scanner's roots into the temporary tree; TearDown resets it before the tree
        // goes away.
        m_home.emplace(home.root());
        // The two identical 2,000,000-byte reports form the one duplicate set checked later.
        const QByteArray report(2'000'000, 'r');
        home.file(QStringLiteral("Downloads/Quarterly-report-Q2 (1).pdf"), report)
            .file(QStringLiteral("Downloads/Quarterly-report-Q2.pdf"), report)
            .file(QStringLiteral("Downloads/setup-notes.txt"), QByteArray(1'500'000, 'n'))
            .file(QStringLiteral("Videos/clip.mp4"), QByteArray(60'000, 'v'))
            .dir(QStringLiteral("Pictures/trip"));
        // Three jittered versions of one scene, stamped 0, 3 and 6 seconds apart, form the group
        // of three look-alikes.
        const QImage scene = PhotoFixtures::scene(10, 40);
        const QList<std::pair<QString, QImage>> burst{
            {QStringLiteral("Pictures/trip/b1.jpg"), PhotoFixtures::jittered(scene, 1)},
            {QStringLiteral("Pictures/trip/b2.jpg"), PhotoFixtures::jittered(scene, 2)},
            {QStringLiteral("Pictures/trip/b3.jpg"), PhotoFixtures::jittered(scene, 3)},
        };
        int second = 0;
        for (const auto& [relative, image] : burst) {
            ASSERT_TRUE(writePhoto(home.path(relative), image, QStringLiteral("2024:05:01 10:00:0%1").arg(second)));
            second += 3;
            m_files << home.path(relative);
        }
        // An exact copy of b2 makes the one photo duplicate the media report finds.
        ASSERT_TRUE(QFile::copy(home.path(QStringLiteral("Pictures/trip/b2.jpg")),
                                home.path(QStringLiteral("Pictures/trip/b2 copy.jpg"))));
        for (const char* relative : {"Downloads/Quarterly-report-Q2 (1).pdf", "Downloads/Quarterly-report-Q2.pdf",
                                     "Downloads/setup-notes.txt", "Videos/clip.mp4", "Pictures/trip/b2 copy.jpg"})
            m_files << home.path(QString::fromLatin1(relative));
        // Times are recorded after setting them back, so the later comparison is against these
        // values, not the creation times.
        for (const QString& path : std::as_const(m_files)) {
            ASSERT_TRUE(setBack(path, 100, 200)) << path.toStdString();
            m_before.insert(path, *timesOf(path));
        }
    }

    void TearDown() override { m_home.reset(); }

    // Whether reading a file plainly updates its access time here: not on a
    // file system mounted noatime, nor under relatime for times it keeps.
    [[nodiscard]] bool plainReadsUpdateAccessTimes()
    {
        const QString probe = home.path(QStringLiteral("probe.bin"));
        home.file(QStringLiteral("probe.bin"), QByteArray(8192, 'p'));
        if (!setBack(probe, 100, 200) || !readPlainly(probe))
            return false;
        const std::optional<Times> after = timesOf(probe);
        // setBack placed the access time 100 days ago; a read that updates it moves it into the
        // last day.
        const bool updated = after && after->access.tv_sec > QDateTime::currentSecsSinceEpoch() - kDay;
        QFile::remove(probe);
        return updated;
    }

    void expectTimesKept() const
    {
        // A failed ASSERT here ends only this helper, not the calling test.
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            const std::optional<Times> now = timesOf(it.key());
            ASSERT_TRUE(now.has_value()) << it.key().toStdString();
            EXPECT_TRUE(same(now->access, it->access)) << "access time changed: " << it.key().toStdString();
            EXPECT_TRUE(same(now->modified, it->modified)) << "modification time changed: " << it.key().toStdString();
        }
    }

    TempTree home;
    std::optional<ScopedHome> m_home;
    QStringList m_files;
    QHash<QString, Times> m_before;
};

TEST_F(AccessTimesTest, aScanWithItsHashesLeavesEveryAccessTimeAsItWas)
{
    // Without access-time updates, a scan that moved them could not be caught, so the test is
    // skipped.
    if (!plainReadsUpdateAccessTimes())
        GTEST_SKIP() << "a plain read does not update access times on this file system (noatime or similar), so "
                        "the scan's own reading could not be told from it";

    const QDateTime now = QDateTime::currentDateTime();
    // The photos, padded to 40,000 bytes, clear the 30,000 passed here.
    const QList<LooseFile> files = ClutterScanner::files(ClutterScanner::roots(), 30'000);
    const QStringList forgotten = pathsOf(ClutterScanner::forgottenDownloads(files, now));
    // The three downloads last opened 100 days ago count as forgotten.
    EXPECT_EQ(forgotten.size(), 3);

    // Whole-file and sampled hashes of the duplicate finder.
    const QList<DuplicateSet> copies = ClutterScanner::duplicates(files, ClutterScanner::kDuplicateMinBytes);
    // Exactly one set of two files, hashed whole and sampled.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first().files.size(), 2);
    // Photo headers, their exact copies, and the look-alike hashes.
    const MediaReport media = MediaScanner::report(files);
    EXPECT_EQ(media.duplicates.size(), 1);
    ASSERT_EQ(media.similar.size(), 1);
    // The three burst photos are grouped as similar.
    EXPECT_EQ(media.similar.first().files.size(), 3);
    // What the screens read: thumbnails, previews, a movie's header.
    const QString photo = home.path(QStringLiteral("Pictures/trip/b1.jpg"));
    EXPECT_FALSE(PhotoThumbnail::load(photo, 64).isNull());
    EXPECT_TRUE(PhotoHeader::read(photo).has_value());
    (void)EmbeddedPreview::load(photo, 32, 256);
    // clip.mp4 holds only 'v' bytes, so probe finds no movie, but it still opens and reads the
    // file.
    EXPECT_FALSE(VideoExport::probe(home.path(QStringLiteral("Videos/clip.mp4"))).has_value());
    (void)ClutterScanner::digest(home.path(QStringLiteral("Downloads/setup-notes.txt")));

    // Checked once, after every reader above has touched the files.
    expectTimesKept();

    // So the next scan still finds the same downloads forgotten.
    const QList<LooseFile> again = ClutterScanner::files(ClutterScanner::roots(), 30'000);
    // The second scan reports the same forgotten downloads, because no read refreshed the dates it
    // rests on.
    EXPECT_EQ(pathsOf(ClutterScanner::forgottenDownloads(again, QDateTime::currentDateTime())), forgotten);
}

} // namespace
