/*
 * Tests Trash::move with the trash folder under the generic data location, which holds files/ for
 * the items and info/ for their .trashinfo records. Two items of one name must both survive with
 * their contents and a record each, and a missing item is refused with a reason. When
 * XDG_DATA_HOME cannot be made, the move is refused with no reason and the item stays; a data
 * folder that does not exist yet is made.
 */
#include "platform/trash.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

namespace {

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

} // namespace

TEST(Trash, keepsEveryItemOfTheSameNameAndRecordsWhereItWas)
{
    TempTree t;
    t.file(QStringLiteral("a/report.txt"), "first").file(QStringLiteral("b/report.txt"), "second");
    EXPECT_TRUE(Trash::move(t.path(QStringLiteral("a/report.txt"))).moved);
    EXPECT_TRUE(Trash::move(t.path(QStringLiteral("b/report.txt"))).moved);

    QStringList contents;
    const QDir files(trashFolder() + QStringLiteral("/files"));
    // The trashed copies may be renamed to avoid a clash, so they are matched by prefix and
    // compared by their sorted contents instead of their names.
    for (const QString& name : files.entryList(QDir::Files))
        if (name.startsWith(QLatin1String("report"))) {
            QFile f(files.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            contents << QString::fromUtf8(f.readAll());
        }
    contents.sort();
    EXPECT_EQ(contents, (QStringList{QStringLiteral("first"), QStringLiteral("second")})) << "nothing overwritten";
    const QStringList infos = QDir(trashFolder() + QStringLiteral("/info")).entryList({QStringLiteral("report*.trashinfo")});
    EXPECT_EQ(infos.size(), 2);
    // Removes the whole Trash folder of that location, so later runs count only their own report
    // files.
    QDir(trashFolder()).removeRecursively();
}

TEST(Trash, aMissingItemIsRefusedWithAReason)
{
    TempTree t;
    const Trash::Result result = Trash::move(t.path(QStringLiteral("gone")));
    EXPECT_FALSE(result.moved);
    EXPECT_FALSE(result.reason.isEmpty());
}

TEST(Trash, makesTheDataFolderItLivesInAndRefusesWhenItCannot)
{
    TempTree t;
    t.file(QStringLiteral("item"), "kept").file(QStringLiteral("blocker"), "a file, not a folder");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString working = QDir::currentPath();
    // Working inside the tree means that a fallback to the working folder would put files/item
    // there, where the last check looks.
    QDir::setCurrent(t.root());

    // blocker is a file, so nothing can be made below it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(t.path(QStringLiteral("blocker/share"))));
    const Trash::Result refused = Trash::move(t.path(QStringLiteral("item")));
    EXPECT_FALSE(refused.moved);
    EXPECT_TRUE(refused.reason.isEmpty()) << "no Trash could be found";
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("item"))));

    qputenv("XDG_DATA_HOME", QFile::encodeName(t.path(QStringLiteral("fresh/share"))));
    EXPECT_TRUE(Trash::move(t.path(QStringLiteral("item"))).moved);
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("fresh/share/Trash/files/item"))));
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("files/item")))) << "never the working folder";

    QDir::setCurrent(working);
    qputenv("XDG_DATA_HOME", saved);
}
