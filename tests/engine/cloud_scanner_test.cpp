/*
 * Tests CloudScanner against a fake cloud drive installed through a Ubiquity::ScopedProvider.
 * downloaded() walks a root and lists the items whose local copy is current and big enough,
 * largest first, and evict() hands only safely uploaded items to the drive. FakeDrive answers item
 * and upload status from tables the tests fill in, and it records every eviction request without
 * touching a file. The test without a fake drive checks that with no provider nothing is listed or
 * evicted.
 */
#include "engine/apps/cloud_scanner.h"

#include "engine/base/disk_usage.h"
#include "platform/home_layout.h"
#include "platform/ubiquity.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QHash>

namespace {

using Download = Ubiquity::Download;

// Stands in for the cloud drive: items it doesn't know are not in the drive;
// evictions are recorded and never touch the file.
class FakeDrive {
public:
    // The provider lambdas capture this, so a FakeDrive must stay where it was built for as long
    // as its scope is installed.
    FakeDrive()
        : m_scope(Ubiquity::Provider{
            .item = [this](const QString& p) -> std::optional<Ubiquity::Item> {
                // An unreadable path gives no item at all, unlike a path that is simply unknown.
                if (m_unreadable.contains(p))
                    return std::nullopt;
                return m_items.value(p);
            },
            .upload = [this](const QString& p) { return m_uploads.value(p); },
            .evict = [this](const QString& p) {
                // Every request is recorded, refused ones too, so a test can tell which paths were
                // handed over.
                m_evicted << p;
                return !m_refused.contains(p);
            },
        })
    {
    }

    QHash<QString, Ubiquity::Item> m_items;
    QSet<QString> m_unreadable;
    QHash<QString, std::optional<Ubiquity::Upload>> m_uploads;
    QSet<QString> m_refused;
    QStringList m_evicted;

private:
    // Declared last, so it is destroyed first and the provider is removed before the tables it
    // reads go away.
    Ubiquity::ScopedProvider m_scope;
};

// An item in the drive whose local copy is current, with an optional allocated size in bytes.
Ubiquity::Item current(std::optional<qint64> allocated = std::nullopt)
{
    return {.ubiquitous = true, .download = Download::current, .allocated = allocated};
}

QStringList paths(const QList<CloudFile>& files)
{
    QStringList out;
    for (const CloudFile& f : files)
        out << f.url;
    return out;
}

} // namespace

// The threshold is inclusive: 50,000,000 is listed and 49,999,999 is not. Items that are not
// current, have no status, are not in the drive, are hidden or whose status can't be read are all
// left out.
TEST(CloudScanner, listsOnlyCurrentLocalCopiesAtTheThreshold)
{
    TempTree t;
    FakeDrive drive;
    struct Case {
        const char* name;
        Ubiquity::Item item;
        bool listed;
    };
    const std::vector<Case> cases{
        {"exactly.mov", current(50'000'000), true},
        {"bigger.mov", current(80'000'000), true},
        {"one-short.mov", current(49'999'999), false},
        {"cloud-only.mov", {.ubiquitous = true, .download = Download::notDownloaded, .allocated = 900'000'000}, false},
        {"older-copy.mov", {.ubiquitous = true, .download = Download::downloaded, .allocated = 900'000'000}, false},
        {"no-status.mov", {.ubiquitous = true, .download = std::nullopt, .allocated = 900'000'000}, false},
        {"local.mov", {.ubiquitous = false, .download = Download::current, .allocated = 900'000'000}, false},
        {".hidden.mov", current(900'000'000), false},
        {"unreadable.mov", current(900'000'000), false},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Docs/") + QLatin1String(c.name);
        t.file(name, "x");
        drive.m_items.insert(t.path(name), c.item);
    }
    drive.m_unreadable.insert(t.path(QStringLiteral("Docs/unreadable.mov")));
    // The folder itself is registered as a current item, yet it must not be listed.
    drive.m_items.insert(t.path(QStringLiteral("Docs")), current(900'000'000)); // a plain folder is never an item

    const QList<CloudFile> found = CloudScanner::downloaded(CloudScanner::kMinBytes, t.root());
    // Largest first: bigger.mov (80,000,000) comes before exactly.mov.
    EXPECT_EQ(paths(found), (QStringList{t.path(QStringLiteral("Docs/bigger.mov")), t.path(QStringLiteral("Docs/exactly.mov"))}));
    ASSERT_EQ(found.size(), 2);
    // The size comes from the item's allocated bytes, and the last-opened time is the file's
    // last-read time in UTC.
    EXPECT_EQ(found[1].bytes, 50'000'000);
    EXPECT_EQ(found[1].lastOpened, QFileInfo(found[1].url).lastRead().toUTC());
}

// The package's own contents are registered as items too, yet only the package is listed, sized by
// walking its whole tree.
TEST(CloudScanner, aPackageIsOneItemWithItsWholeTree)
{
    TempTree t;
    t.sized(QStringLiteral("Talk.key/Data/a.jpg"), 40'000).sized(QStringLiteral("Talk.key/Index.zip"), 30'000);
    t.sized(QStringLiteral("Photos/b.jpg"), 20'000);
    FakeDrive drive;
    for (const char* p : {"Talk.key", "Talk.key/Data/a.jpg", "Talk.key/Index.zip", "Photos/b.jpg"})
        drive.m_items.insert(t.path(QLatin1String(p)), current());

    const QList<CloudFile> found = CloudScanner::downloaded(1, t.root());
    EXPECT_EQ(paths(found), (QStringList{t.path(QStringLiteral("Talk.key")), t.path(QStringLiteral("Photos/b.jpg"))}));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].bytes, DiskUsage::walk(t.path(QStringLiteral("Talk.key"))));
    // With no allocated size given, the plain file's size comes from DiskUsage::size.
    EXPECT_EQ(found[1].bytes, DiskUsage::size(t.path(QStringLiteral("Photos/b.jpg")))) << "the file system's figure";
}

// With 200 ahead of two 100s, big is first and the equal siblings sit next to each other; a root
// that doesn't exist gives an empty list.
TEST(CloudScanner, equalSizesKeepTheWalkOrderAndAMissingRootGivesNothing)
{
    TempTree t;
    t.file(QStringLiteral("a/one")).file(QStringLiteral("a/two")).file(QStringLiteral("big"));
    FakeDrive drive;
    drive.m_items.insert(t.path(QStringLiteral("a/one")), current(100));
    drive.m_items.insert(t.path(QStringLiteral("a/two")), current(100));
    drive.m_items.insert(t.path(QStringLiteral("big")), current(200));
    const QStringList found = paths(CloudScanner::downloaded(1, t.root()));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], t.path(QStringLiteral("big")));
    const qsizetype one = found.indexOf(t.path(QStringLiteral("a/one")));
    const qsizetype two = found.indexOf(t.path(QStringLiteral("a/two")));
    EXPECT_EQ(std::abs(one - two), 1) << "siblings of equal size stay together, in walk order";

    EXPECT_TRUE(CloudScanner::downloaded(1, t.path(QStringLiteral("missing"))).isEmpty());
}

// Safe means uploaded is true and neither conflicts nor uploading is true; an unknown conflicts or
// uploading still counts as safe, an unknown uploaded does not. A refused item is handed to the
// drive but left out of the result.
TEST(CloudScanner, evictsOnlyWhatIsSafelyUploaded)
{
    TempTree t;
    FakeDrive drive;
    struct Case {
        const char* name;
        std::optional<Ubiquity::Upload> upload;
        bool refused;
        bool evicted;
    };
    const std::vector<Case> cases{
        {"safe", Ubiquity::Upload{.uploaded = true, .conflicts = false, .uploading = false}, false, true},
        {"safe-unknowns", Ubiquity::Upload{.uploaded = true, .conflicts = std::nullopt, .uploading = std::nullopt}, false, true},
        {"uploading", Ubiquity::Upload{.uploaded = true, .conflicts = false, .uploading = true}, false, false},
        {"conflicted", Ubiquity::Upload{.uploaded = true, .conflicts = true, .uploading = false}, false, false},
        {"not-uploaded", Ubiquity::Upload{.uploaded = false, .conflicts = false, .uploading = false}, false, false},
        {"unknown-upload", Ubiquity::Upload{.uploaded = std::nullopt, .conflicts = false, .uploading = false}, false, false},
        {"unreadable", std::nullopt, false, false},
        {"refused", Ubiquity::Upload{.uploaded = true, .conflicts = false, .uploading = false}, true, false},
    };
    QStringList asked;
    QStringList expected;
    QStringList tried;
    for (const Case& c : cases) {
        const QString p = t.path(QLatin1String(c.name));
        t.file(QLatin1String(c.name), "data");
        drive.m_uploads.insert(p, c.upload);
        if (c.refused)
            drive.m_refused.insert(p);
        asked << p;
        if (c.evicted)
            expected << p;
        if (c.evicted || c.refused)
            tried << p;
    }
    // The lists are reversed so that a result in creation order would fail; evict() must keep the
    // order it is given.
    std::reverse(asked.begin(), asked.end());
    std::reverse(expected.begin(), expected.end());
    std::reverse(tried.begin(), tried.end());

    EXPECT_EQ(CloudScanner::evict(asked), expected) << "in input order";
    EXPECT_EQ(drive.m_evicted, tried) << "unsafe items are never handed to the drive";
    for (const QString& p : asked)
        EXPECT_TRUE(QFileInfo::exists(p)) << "nothing is deleted";
    // An empty request evicts nothing.
    EXPECT_TRUE(CloudScanner::evict({}).isEmpty());
}

// No FakeDrive here, so no provider is installed: nothing is listed or evicted and the file stays.
// drive() is still the folder under the home.
TEST(CloudScanner, withoutACloudDriveNothingIsListedOrEvicted)
{
    TempTree t;
    t.sized(QStringLiteral("Mobile/big.mov"), 60'000);
    EXPECT_TRUE(CloudScanner::downloaded(1, t.root()).isEmpty());
    EXPECT_TRUE(CloudScanner::evict({t.path(QStringLiteral("Mobile/big.mov"))}).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("Mobile/big.mov"))));
    EXPECT_EQ(CloudScanner::drive(), HomeLayout::home() + QStringLiteral("/Library/Mobile Documents"));
}
