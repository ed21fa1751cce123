/*
 * Tests StaleProjects, which is expected to offer the rebuildable folders (node_modules, .next,
 * Pods, build) of projects whose own files have sat idle, and to name them with a project-and-date
 * label. project() builds a tree under Documents and dates each top-level entry. found() runs find
 * over Documents and returns the paths relative to it.
 */
#include "engine/junk/stale_projects.h"

#include "catalog_home.h"

#include <gtest/gtest.h>

namespace {

// Counting back 100 days from this gives Aug 23, 2026, the date in the labels.
const QDateTime kNow = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

class StaleProjectsTest : public CatalogHome {
protected:
    // A project below Documents whose every top-level entry was last changed
    // `days` ago.
    void project(const QString& name, const QStringList& entries, int days)
    {
        const QString base = QStringLiteral("Documents/") + name + QLatin1Char('/');
        for (const QString& e : entries) {
            // A trailing slash makes a folder, and any other entry becomes a file holding "x".
            if (e.endsWith(QLatin1Char('/')))
                home.dir(base + e);
            else
                home.file(base + e, "x");
        }
        // Dating happens only after every entry exists. Creating nested files would otherwise
        // change the parents' times again.
        for (const QString& e : entries) {
            const QString top = e.section(QLatin1Char('/'), 0, 0);
            home.touch(base + top, kNow.addDays(-days));
        }
    }
    QStringList found() const
    {
        QStringList out;
        for (const QString& path : StaleProjects::find({home.path(QStringLiteral("Documents"))}, kNow))
            out << path.mid(home.path(QStringLiteral("Documents")).size() + 1);
        return out;
    }
};

TEST_F(StaleProjectsTest, offersRebuildableFoldersOfIdleProjectsOnly)
{
    project(QStringLiteral("Old"), {QStringLiteral("package.json"), QStringLiteral("src/a.js"),
                                    QStringLiteral("node_modules/x/index.js"), QStringLiteral(".next/")}, 100);
    project(QStringLiteral("Fresh"), {QStringLiteral("package.json"), QStringLiteral("node_modules/")}, 10);
    // Committed is as old as Old, but its .git touched at kNow makes it fresh.
    project(QStringLiteral("Committed"), {QStringLiteral("package.json"), QStringLiteral("node_modules/")}, 100);
    home.dir(QStringLiteral("Documents/Committed/.git")).touch(QStringLiteral("Documents/Committed/.git"), kNow);
    // Only the files a project's tools need make a folder rebuildable.
    project(QStringLiteral("NoManifest"), {QStringLiteral("Cargo.toml"), QStringLiteral("node_modules/")}, 200);
    // A fresh dependency folder doesn't make the project fresh.
    project(QStringLiteral("Deps"), {QStringLiteral("Podfile"), QStringLiteral("Pods/")}, 120);
    home.touch(QStringLiteral("Documents/Deps/Pods"), kNow);

    QStringList result = found();
    // Sorted because this test does not pin the order in which find returns paths.
    result.sort();
    EXPECT_EQ(result, (QStringList{QStringLiteral("Deps/Pods"), QStringLiteral("Old/.next"),
                                   QStringLiteral("Old/node_modules")}));
    EXPECT_EQ(StaleProjects::find({home.path(QStringLiteral("missing"))}, kNow), QStringList());
    // A root that links to another place is followed; links below it are not.
    home.symlink(QStringLiteral("Linked"), home.path(QStringLiteral("Documents")))
        .symlink(QStringLiteral("Documents/Again"), home.path(QStringLiteral("Documents/Old")));
    // Three results means the Documents tree was searched once through the link, with the Again
    // link below it ignored.
    EXPECT_EQ(StaleProjects::find({home.path(QStringLiteral("Linked"))}, kNow).size(), 3);
}

TEST_F(StaleProjectsTest, nestedHiddenAndToolFoldersAreNeverSearched)
{
    // Outer is expected to yield nothing, not even its Inner node_modules.
    project(QStringLiteral("Outer"), {QStringLiteral(".git/"), QStringLiteral("Inner/package.json"),
                                      QStringLiteral("Inner/node_modules/")}, 1);
    project(QStringLiteral(".hidden/Secret"), {QStringLiteral("package.json"), QStringLiteral("node_modules/")}, 200);
    project(QStringLiteral("vendor/Lib"), {QStringLiteral("package.json"), QStringLiteral("node_modules/")}, 200);
    // Plain folders are searched at any depth, unlike hidden or vendor folders.
    project(QStringLiteral("Plain/Deeper/App"), {QStringLiteral("package.json"), QStringLiteral("node_modules/")}, 200);
    EXPECT_EQ(found(), QStringList{QStringLiteral("Plain/Deeper/App/node_modules")});
}

TEST_F(StaleProjectsTest, iosPodsBelongToTheProjectAboveAndLabelsName)
{
    project(QStringLiteral("MyApp"), {QStringLiteral("pubspec.yaml"), QStringLiteral("ios/Podfile"),
                                      QStringLiteral("ios/Pods/"), QStringLiteral("build/"), QStringLiteral("lib/")}, 100);
    QStringList result = found();
    // Compared unsorted, so this pins the order find returns here.
    EXPECT_EQ(result, (QStringList{QStringLiteral("MyApp/build"), QStringLiteral("MyApp/ios/Pods")}));

    const QString pods = home.path(QStringLiteral("Documents/MyApp/ios/Pods"));
    const QString date = QStringLiteral("Aug 23, 2026");
    EXPECT_EQ(StaleProjects::label(pods), QStringLiteral("MyApp › ios/Pods · untouched since ") + date);
    EXPECT_EQ(StaleProjects::label(home.path(QStringLiteral("Documents/MyApp/build"))),
              QStringLiteral("MyApp › build · untouched since ") + date);
    useSpanish(true);
    // The Spanish label uses a different phrase and day-month-year order.
    EXPECT_EQ(StaleProjects::label(pods), QStringLiteral("MyApp › ios/Pods · sin tocar desde 23 ago 2026"));

    // An "ios" folder higher up is just a folder name.
    project(QStringLiteral("ios/Tool"), {QStringLiteral("Podfile"), QStringLiteral("Pods/")}, 100);
    // Only the "ios" folder directly under a project ties Pods to the project above. Here the
    // project is Tool itself.
    EXPECT_TRUE(StaleProjects::label(home.path(QStringLiteral("Documents/ios/Tool/Pods"))).startsWith(QStringLiteral("Tool › Pods")));
}

TEST_F(StaleProjectsTest, aProjectWithNothingDatableCountsAsUntouchedForever)
{
    home.dir(QStringLiteral("Documents/Empty/node_modules"));
    // A project holding only a dependency folder has no datable entry, and neither does a missing
    // folder.
    EXPECT_FALSE(StaleProjects::lastTouched(home.path(QStringLiteral("Documents/Empty"))));
    EXPECT_FALSE(StaleProjects::lastTouched(home.path(QStringLiteral("Documents/Missing"))));
    // With no date the label stops after the folder part.
    EXPECT_EQ(StaleProjects::label(home.path(QStringLiteral("Documents/Empty/node_modules"))),
              QStringLiteral("Empty › node_modules"));

    project(QStringLiteral("Dated"), {QStringLiteral("package.json"), QStringLiteral(".env")}, 3);
    home.touch(QStringLiteral("Documents/Dated/package.json"), kNow.addDays(-50));
    // The newest top-level entry wins, so the hidden .env file dated 3 days ago beats the
    // 50-day-old package.json.
    EXPECT_EQ(StaleProjects::lastTouched(home.path(QStringLiteral("Documents/Dated"))), kNow.addDays(-3));
}

} // namespace
