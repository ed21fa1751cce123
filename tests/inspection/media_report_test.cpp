/*
 * Checks how MediaScanner::report sorts a list of loose files into photo and video counts, heavy
 * videos, screenshots, byte-identical duplicates and similar camera bursts. The first two tests
 * use paths that need not exist, so only names, sizes, dates and the project flag decide. The
 * burst test writes real JPEGs with camera dates into a temporary tree, so decoding, hashing and
 * grouping also take part.
 */
#include "inspection/media/media_scanner.h"
#include "photo_fixtures.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

namespace {

// Builds a LooseFile with its third field left empty; each file is outside a project unless
// inProject is set.
LooseFile loose(const QString& path, qint64 bytes, std::optional<QDateTime> added = std::nullopt,
                bool inProject = false)
{
    return LooseFile{path, bytes, std::nullopt, added, inProject};
}

// A time on the same day as the EXIF strings below, in local time, because the expected camera
// dates are compared in local time.
QDateTime local(int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 5, 1), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace

TEST(MediaReport, emptyInputGivesTheEmptyReport)
{
    EXPECT_EQ(MediaScanner::report({}), MediaReport{});
}

TEST(MediaReport, countsPhotosVideosHeavyVideosAndScreenshotsByTheirRules)
{
    const QDateTime february(QDate(2024, 2, 1), QTime(9, 0), Qt::LocalTime);
    const QList<LooseFile> files{
        loose("/h/tiny.jpg", 29'999),
        loose("/h/enough.jpg", 30'000),
        loose("/h/v1.mov", 99'999'999),
        loose("/h/v2.mp4", 100'000'000),
        loose("/h/v3.mkv", 5),
        loose("/h/project.jpg", 1'000'000, std::nullopt, true),
        loose("/h/project.mov", 500'000'000, std::nullopt, true),
        loose("/h/IMG_0001.CR3", 40'000),
        loose("/h/poster.psd", 40'000),
        loose("/h/Screenshot 2024-01-02.png", 40'000, february),
        loose("/h/Captura de pantalla 2024.PNG", 40'000),
        loose("/h/my screenshot.png", 40'000),
        loose("/h/Screenshot.mov", 10),
        loose("/h/v4.mov", 200'000'000),
        loose("/h/v5.mov", 200'000'000),
    };
    const MediaReport report = MediaScanner::report(files);
    // Counted: enough.jpg (30,000 bytes, while 29,999 is not), IMG_0001.CR3 and the three PNGs;
    // the project photo and poster.psd are not.
    EXPECT_EQ(report.photos, 5);
    // v1 to v5 and Screenshot.mov; project.mov is left out.
    EXPECT_EQ(report.videos, 6);
    // Only videos of at least 100,000,000 bytes, largest first, with the equal 200,000,000-byte
    // pair in input order; v1, at 99,999,999, stays out.
    EXPECT_EQ(report.heavyVideos, (QList<LooseFile>{files[13], files[14], files[3]}));
    // Only photos named as screenshots: Screenshot.mov is a video and my screenshot.png is not
    // one. The undated Captura comes before the February one.
    EXPECT_EQ(report.screenshots, (QList<LooseFile>{files[10], files[9]}));
    EXPECT_TRUE(report.duplicates.isEmpty());
    EXPECT_TRUE(report.similar.isEmpty());
}

TEST(MediaReport, burstOfCameraPhotosKeepsOneAndLeavesOthersOut)
{
    TempTree tree;
    const QImage scene = PhotoFixtures::scene(10);
    const QImage larger = PhotoFixtures::scene(10, 24);
    const struct {
        const char* name;
        QImage image;
        std::optional<QString> taken;
        qint64 bytes;
        std::optional<QDateTime> added = std::nullopt;
    } photos[] = {
        {"trip/b1.jpg", PhotoFixtures::jittered(scene, 1), "2024:05:01 10:00:00", 50'000},
        {"trip/b2.jpg", PhotoFixtures::jittered(scene, 2), "2024:05:01 10:00:03", 60'000},
        {"trip/b3.jpg", PhotoFixtures::jittered(larger, 3), "2024:05:01 10:00:06", 40'000},
        {"trip/other.jpg", PhotoFixtures::scene(11), "2024:05:01 10:00:09", 50'000},
        // Added amid the burst, but without a camera date it never joins.
        {"trip/noexif.jpg", PhotoFixtures::jittered(scene, 4), std::nullopt, 50'000, local(10, 0, 1)},
        {"trip/Screenshot 1.jpg", PhotoFixtures::jittered(scene, 5), "2024:05:01 10:00:04", 50'000},
        {"trip/later.jpg", PhotoFixtures::jittered(scene, 6), "2024:05:01 10:05:07", 50'000},
        {"home/twin.jpg", PhotoFixtures::jittered(scene, 7), "2024:05:01 10:00:01", 50'000},
    };
    QList<LooseFile> files;
    for (const auto& p : photos) {
        // Creates the file's folder before writing it; trip and home are separate folders.
        tree.dir(QString::fromUtf8(p.name).section('/', 0, 0));
        ASSERT_TRUE(PhotoFixtures::writeJpeg(tree.path(p.name), p.image, p.taken)) << p.name;
        files << loose(tree.path(p.name), p.bytes, p.added);
    }
    // A byte copy of b2, listed after it: the copy is surplus, b2 stays.
    ASSERT_TRUE(QFile::copy(tree.path("trip/b2.jpg"), tree.path("trip/b2 copy.jpg")));
    files << loose(tree.path("trip/b2 copy.jpg"), 60'000);

    const MediaReport report = MediaScanner::report(files);
    // Nine: the eight written photos and the byte copy.
    EXPECT_EQ(report.photos, 9);
    ASSERT_EQ(report.duplicates.size(), 1);
    EXPECT_EQ(report.duplicates.first().keep, tree.path("trip/b2.jpg"));

    // b3 is kept because it has the most pixels, even though it is the smallest file; b1 and b2
    // are its extras. noexif, the screenshot, later.jpg five minutes on and twin.jpg in another
    // folder stay out.
    const QList<SimilarGroup> expected{SimilarGroup{
        tree.path("trip/b3.jpg"),
        {MediaFile{tree.path("trip/b1.jpg"), 50'000, local(10, 0, 0), 180 * 160, true},
         MediaFile{tree.path("trip/b2.jpg"), 60'000, local(10, 0, 3), 180 * 160, true},
         MediaFile{tree.path("trip/b3.jpg"), 40'000, local(10, 0, 6), 216 * 192, true}},
        false}};
    EXPECT_EQ(report.similar, expected);
    // 60,000 for the surplus copy, plus 50,000 and 60,000 for b1 and b2.
    EXPECT_EQ(report.extraBytes(), 60'000 + 110'000);
}
