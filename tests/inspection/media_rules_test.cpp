/*
 * Tests the single rules beneath MediaScanner's report: parsing EXIF date strings, deriving a
 * file's extension, photo type and screenshot status from its path alone, picking the file to keep
 * from a group, and the byte totals that groups and reports give. Each test is a table of cases
 * run in a loop, printing the case's text or name on failure.
 */
#include "inspection/media/media_report.h"
#include "inspection/media/media_scanner.h"

#include <gtest/gtest.h>

namespace {

// Seconds after 10:00 on a fixed day in local time, so cases differ only by this offset.
QDateTime at(int seconds)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime).addSecs(seconds);
}

// A camera photo; the arguments come in the order pixels, bytes, seconds, which differs from the
// order of MediaFile's fields.
MediaFile photo(const QString& path, qint64 pixels, qint64 bytes, int seconds)
{
    return MediaFile{path, bytes, at(seconds), pixels, true};
}

} // namespace

TEST(MediaRules, exifDatesParseInLocalTimeAndRejectOtherShapes)
{
    const QDateTime expected(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::LocalTime);
    // Accepted: the exact 19-character form, optionally followed by NULs, spaces or both.
    // Rejected: the all-zero date, other separators, an out-of-range month, 29 February of a
    // non-leap year, hour 24, unpadded fields, a leading space, a date alone, and empty or blank
    // text.
    const struct {
        QByteArray text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2024:05:01 10:20:30", expected},
        {QByteArray("2024:05:01 10:20:30\0\0", 21), expected},
        {"2024:05:01 10:20:30   ", expected},
        {QByteArray("2024:05:01 10:20:30 \0 ", 22), expected},
        {"0000:00:00 00:00:00", std::nullopt},
        {QByteArray("0000:00:00 00:00:00\0", 20), std::nullopt},
        {"2024-05-01 10:20:30", std::nullopt},
        {"2024:05:01T10:20:30", std::nullopt},
        {"2024:13:01 10:20:30", std::nullopt},
        {"2023:02:29 10:20:30", std::nullopt},
        {"2024:05:01 24:00:00", std::nullopt},
        {"2024:5:01 10:20:30", std::nullopt},
        {" 2024:05:01 10:20:30", std::nullopt},
        {"2024:05:01", std::nullopt},
        {"", std::nullopt},
        {"    ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaScanner::exifDate(c.text), c.date) << c.text.constData();
}

TEST(MediaRules, extensionsScreenshotsAndPhotoTypesFollowNamesOnly)
{
    // Extensions are lower-cased from after the last dot of the file name, so a dot in the folder
    // is ignored and a name that is only .jpg has none. Screenshot names match in any case and in
    // several languages; the French one needs the typographic apostrophe, and composed and
    // decomposed é both pass.
    const struct {
        QString path;
        QString extension;
        bool photo;
        bool screenshot;
    } cases[] = {
        {"/p/IMG_0001.CR3", "cr3", true, false},
        {"/p/poster.psd", "psd", false, false},
        {"/p/scan.raw", "raw", false, false},
        {"/p/.jpg", "", false, false},
        {"/p/noext", "", false, false},
        {"/p.d/archive.tar.JPG", "jpg", true, false},
        {"/p/Screenshot 2024-01-02.png", "png", true, true},
        {"/p/Captura de pantalla 2024.PNG", "png", true, true},
        {"/p/my screenshot.png", "png", true, false},
        {"/p/Screenshot.mov", "mov", false, true},
        {"/p/Screen Shot 2020.jpg", "jpg", true, true},
        {QString::fromUtf8("/p/BILDSCHIRMFOTO 1.tiff"), "tiff", true, true},
        // Composed and decomposed é, and the typographic apostrophe.
        {QString::fromUtf8("/p/Capture d\u2019\u00e9cran 1.png"), "png", true, true},
        {QString::fromUtf8("/p/Capture d\u2019e\u0301cran 1.png"), "png", true, true},
        {QString::fromUtf8("/p/Capture d'écran 1.png"), "png", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaScanner::extension(c.path), c.extension) << qPrintable(c.path);
        EXPECT_EQ(MediaScanner::photoTypes().contains(c.extension), c.photo) << qPrintable(c.path);
        EXPECT_EQ(MediaScanner::isScreenshot(c.path), c.screenshot) << qPrintable(c.path);
    }
    // The photo extension set has exactly 18 entries, cr3 among them but not psd or raw.
    EXPECT_EQ(MediaScanner::photoTypes().size(), 18);
}

TEST(MediaRules, bestPrefersPixelsThenBytesThenEarlierDate)
{
    // With equal pixels the 3 MB file is kept even though it comes first and is the oldest,
    // because bytes are compared before dates.
    const struct {
        const char* name;
        QList<MediaFile> files;
        QString kept;
    } cases[] = {
        {"one file", {photo("/a/1", 10, 10, 0)}, "/a/1"},
        {"more pixels win over bytes", {photo("/a/1", 10, 900, 0), photo("/a/2", 11, 1, 5)}, "/a/2"},
        {"equal pixels: larger file", {photo("/a/1", 10, 1, 0), photo("/a/2", 10, 2, 5)}, "/a/2"},
        {"equal pixels and bytes: earlier", {photo("/a/1", 10, 2, 9), photo("/a/2", 10, 2, 5)}, "/a/2"},
        {"full tie: first", {photo("/a/1", 10, 2, 5), photo("/a/2", 10, 2, 5)}, "/a/1"},
        {"3, 2, 1 MB", {photo("/a/1", 10, 3'000'000, 0), photo("/a/2", 10, 2'000'000, 1),
                        photo("/a/3", 10, 1'000'000, 2)}, "/a/1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaScanner::best(c.files), c.kept) << c.name;
}

TEST(MediaRules, groupAndReportTotalsCountOnlySurplusCopies)
{
    // The keep is /a/1.jpg, the largest of three files with equal pixels.
    const SimilarGroup group{"/a/1.jpg",
                             {photo("/a/1.jpg", 10, 3'000'000, 0), photo("/a/2.jpg", 10, 2'000'000, 1),
                              photo("/a/3.jpg", 10, 1'000'000, 2)},
                             false};
    // The id joins every member path, the kept one included, with a vertical bar.
    EXPECT_EQ(group.id(), "/a/1.jpg|/a/2.jpg|/a/3.jpg");
    // 2,000,000 + 1,000,000: only the two non-kept files count.
    EXPECT_EQ(group.saving(), 3'000'000);
    ASSERT_EQ(group.extra().size(), 2);
    EXPECT_EQ(group.extra().first().url, "/a/2.jpg");

    MediaReport report;
    EXPECT_EQ(report.extraBytes(), 0);
    // Three copies of 1,000 bytes each, keeping /d/a, give 2,000 surplus bytes.
    report.duplicates << DuplicateSet{"/d/a", {"/d/a", "/d/b", "/d/c"}, 1'000, false};
    report.similar << SimilarGroup{"/s/1", {photo("/s/1", 1, 700, 0), photo("/s/2", 1, 500, 1)}, false};
    // 2,000 from the duplicates plus 500 from /s/2; the kept /s/1 adds nothing.
    EXPECT_EQ(report.extraBytes(), 2'500);
}
