/*
 * Tests the TrashFolder functions that read a trash's records. originalPath takes the text of a
 * .trashinfo record and returns the decoded Path of its [Trash Info] group. label names an item in
 * files/ by its record's original path, or by the item's own name when that fails. recordOf
 * returns the matching record in the sibling info/ folder. The second test builds a trash inside
 * the CatalogHome fixture's home tree.
 */
#include "engine/junk/trash_folder.h"

#include "catalog_home.h"

#include <gtest/gtest.h>

namespace {

using TrashFolderTest = CatalogHome;

TEST(TrashRecord, statesTheOriginalPathOfItsTrashInfoGroupOnly)
{
    // Each pair holds record text and the expected path. Spaces around '=' and CRLF line ends are
    // accepted, and percent escapes decode as UTF-8 bytes, so the two escaped bytes become one é.
    // Decoded "../" is kept as is, not resolved. Only Path in the [Trash Info] group counts, so an
    // earlier group is skipped. The key must be exactly Path, and an empty value or empty text
    // gives nullopt.
    const QList<std::pair<QByteArray, std::optional<QString>>> cases{
        {"[Trash Info]\nPath=/home/ana/Documents/report.pdf\nDeletionDate=2026-01-02T10:00:00\n",
         QStringLiteral("/home/ana/Documents/report.pdf")},
        {"[Trash Info]\r\nPath = /home/ana/caf%C3%A9%20notes.txt\r\n", QStringLiteral("/home/ana/café notes.txt")},
        {"[Trash Info]\nPath=/a/%2E%2E%2Fetc%2Fpasswd\n", QStringLiteral("/a/../etc/passwd")},
        {"# note\n[Other]\nPath=/wrong\n[Trash Info]\nPath=/right\n", QStringLiteral("/right")},
        {"[Other]\nPath=/wrong\n", std::nullopt},
        {"Path=/no/group\n", std::nullopt},
        {"[Trash Info]\nPathX=/x\nDeletionDate=2026-01-02T10:00:00\n", std::nullopt},
        {"[Trash Info]\nPath=\n", std::nullopt},
        {"", std::nullopt},
    };
    // The record text is printed on failure, so a failing case can be told apart.
    for (const auto& [text, path] : cases)
        EXPECT_EQ(TrashFolder::originalPath(text), path) << text.toStdString();
}

TEST_F(TrashFolderTest, namesEachItemFromItsRecordOrElseByItsOwnName)
{
    const QString files = QStringLiteral(".local/share/Trash/files/");
    const QString info = QStringLiteral(".local/share/Trash/info/");
    // Each record is named after its item plus ".trashinfo" under info/; secret.trashinfo lies
    // outside the trash and is reached only through a symlink.
    home.file(files + "report.pdf", "x")
        .file(info + "report.pdf.trashinfo", "[Trash Info]\nPath=/home/ana/Docs/Annual%20report.pdf\n")
        .dir(files + "photos.2")
        .file(info + "photos.2.trashinfo", "[Trash Info]\nPath=/home/ana/Pictures/photos/\n")
        .file(files + "lonely.bin", "x")
        .file(files + "odd.txt", "x")
        .file(info + "odd.txt.trashinfo", "[Trash Info]\nPath=%2F\n")
        .file(files + "linked.txt", "x")
        .file("secret.trashinfo", "[Trash Info]\nPath=/etc/shadow\n")
        .symlink(info + "linked.txt.trashinfo", home.path("secret.trashinfo"));
    // report.pdf takes the last component of its decoded path; photos.2 takes "photos" from a path
    // ending in a slash; lonely.bin has no record; odd.txt's record decodes to "/", which has no
    // last name; linked.txt's record is a symlink; the last three fall back to their own names.
    const QList<std::pair<QString, QString>> cases{
        {"report.pdf", "Annual report.pdf"},
        {"photos.2", "photos"},
        {"lonely.bin", "lonely.bin"},
        {"odd.txt", "odd.txt"},
        {"linked.txt", "linked.txt"},
    };
    for (const auto& [item, shown] : cases)
        EXPECT_EQ(TrashFolder::label(home.path(files + item)), shown) << item.toStdString();

    // The record path is built from the item's name inside the sibling info/ folder.
    EXPECT_EQ(TrashFolder::recordOf(home.path(files + "report.pdf")),
              std::optional(home.path(info + "report.pdf.trashinfo")));
    // Only a plain record of an item directly in files/ belongs to it.
    EXPECT_FALSE(TrashFolder::recordOf(home.path(files + "lonely.bin")));
    // A symlinked record does not count, even though it parses.
    EXPECT_FALSE(TrashFolder::recordOf(home.path(files + "linked.txt")));
    // An item inside a trashed folder, and a file outside the trash, have no record.
    EXPECT_FALSE(TrashFolder::recordOf(home.path(files + "photos.2/report.pdf")));
    EXPECT_FALSE(TrashFolder::recordOf(home.path("Downloads/report.pdf")));
}

} // namespace
