// dpkg's lists read once and saved in the app's cache folder: the saved
// reading answers as the lists themselves do, is used again while dpkg's
// records keep their stamps, and is read afresh when they change or when the
// saved file doesn't read back whole.
#include "engine/apps/package_index.h"
#include "engine/apps/package_records.h"
#include "platform/cache_file.h"
#include "platform/dpkg_database.h"
#include "support/temp_tree.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace {

const QDateTime kPast = QDateTime::fromSecsSinceEpoch(1'700'000'000);

// A machine with two packages' lists: one owns a launcher entry, one is a
// library; dpkg's records last changed long ago.
struct Machine {
    TempTree t;
    PackageIndex::Places places;

    Machine()
    {
        t.file("root/var/lib/dpkg/info/editor.list",
               "/.\n/usr\n/usr/bin/editor\n/usr/share/applications/editor.desktop\n/usr/share/editor/data\n")
            .file("root/var/lib/dpkg/info/libx:amd64.list", "/usr\n/usr/lib/libx.so\n/bin/helper\n")
            .file("root/var/lib/dpkg/info/editor.md5sums", "")
            .sized("root/usr/bin/editor", 10'000)
            .sized("root/usr/share/editor/data", 50'000)
            .file("root/usr/share/applications/editor.desktop", "[Desktop Entry]\n")
            .file("root/var/lib/dpkg/status", "Package: editor\nStatus: install ok installed\nVersion: 2.1\n"
                                              "Priority: important\n");
        settle();
        places = PackageIndex::Places::of(t.path("root/var/lib/dpkg/info"));
    }

    // Puts dpkg's records' times back in the past, where no change made now
    // can hide behind them.
    void settle(const QDateTime& when = kPast)
    {
        t.touch("root/var/lib/dpkg/info", when).touch("root/var/lib/dpkg/status", when);
    }

    // A list rewritten in place, which leaves the folder's stamp as it was:
    // only a reading of the lists themselves sees it.
    void rewriteInPlace()
    {
        QFile list(t.path("root/var/lib/dpkg/info/libx:amd64.list"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Append));
        list.write("/usr/lib/libx.so.2\n");
    }

    [[nodiscard]] PackageIndex::Apps direct() const
    {
        PackageIndex::Apps apps;
        apps.entries = PackageRecords::entryOwners(DpkgDatabase::lists(places.infoFolder));
        const auto installed = DpkgDatabase::byName(DpkgDatabase::installed(places.statusFile).value());
        const QSet<QString> base = DpkgDatabase::baseSystem(installed);
        for (auto it = apps.entries.files.cbegin(); it != apps.entries.files.cend(); ++it) {
            apps.bytes.insert(it.key(), PackageRecords::filesSize(*it, places.systemRoot));
            if (installed.contains(it.key()))
                apps.installed.insert(it.key(), {installed[it.key()].name, installed[it.key()].version,
                                                 base.contains(installed[it.key()].name)});
        }
        return apps;
    }
};

// Every path the lists name, and some they don't, owned as a direct reading
// owns them.
void expectSameOwners(const DpkgDatabase::Owners& owners, const QString& infoFolder)
{
    const DpkgDatabase::Owners direct = DpkgDatabase::owners(infoFolder);
    EXPECT_EQ(owners.size(), direct.size());
    const DpkgDatabase::Lists lists = DpkgDatabase::lists(infoFolder);
    QList<QByteArray> paths = DpkgDatabase::parseList(lists.paths);
    paths << "/." << "/usr/bin/edito" << "/nowhere";
    for (const QByteArray& path : paths)
        EXPECT_EQ(owners.of(path), direct.of(path)) << path.toStdString();
}

TEST(PackageIndex, bothReadersAnswerAsTheListsDo)
{
    Machine m;
    EXPECT_EQ(m.places.systemRoot, m.t.path("root"));
    EXPECT_EQ(m.places.statusFile, m.t.path("root/var/lib/dpkg/status"));
    const PackageIndex::Apps apps = PackageIndex::apps(m.places);
    EXPECT_EQ(apps, m.direct());
    EXPECT_EQ(apps.entries.owner.value(QStringLiteral("/usr/share/applications/editor.desktop")),
              QStringLiteral("editor"));
    EXPECT_EQ(apps.entries.programs.value("/usr/bin/helper"), QStringLiteral("libx:amd64"));
    EXPECT_GE(apps.bytes.value(QStringLiteral("editor")), 60'000);
    EXPECT_EQ(apps.installed.value(QStringLiteral("editor")),
              (PackageIndex::Installed{QStringLiteral("editor"), QStringLiteral("2.1"), true}));
    expectSameOwners(PackageIndex::owners(m.places), m.places.infoFolder);
    EXPECT_EQ(PackageRecords::entryOwners(m.places.infoFolder), apps.entries);
    // Read back from the saved files, the answers are the same.
    ASSERT_TRUE(QFile::exists(CacheFile::path(PackageIndex::listsFileName(m.places))));
    ASSERT_TRUE(QFile::exists(CacheFile::path(PackageIndex::appsFileName(m.places))));
    expectSameOwners(PackageIndex::owners(m.places), m.places.infoFolder);
}

TEST(PackageIndex, savedReadingIsUsedWhileTheRecordsKeepTheirStamps)
{
    Machine m;
    const DpkgDatabase::Owners before = PackageIndex::owners(m.places);
    m.rewriteInPlace();
    // Saved, not read again: the line added in place is not seen.
    EXPECT_EQ(PackageIndex::owners(m.places).of("/usr/lib/libx.so.2"), std::nullopt);
    EXPECT_EQ(PackageIndex::apps(m.places), m.direct()) << "the apps file was saved by the same reading";
    EXPECT_EQ(PackageIndex::owners(m.places).of("/usr/lib/libx.so"), QStringLiteral("libx:amd64"));
}

TEST(PackageIndex, changedRecordsAreReadAfresh)
{
    for (const char* changed : {"root/var/lib/dpkg/info", "root/var/lib/dpkg/status"}) {
        SCOPED_TRACE(changed);
        Machine m;
        (void)PackageIndex::apps(m.places);
        m.rewriteInPlace();
        m.t.file("root/var/lib/dpkg/info/new.list", "/usr/bin/new\n");
        m.settle();
        m.t.touch(QString::fromLatin1(changed), kPast.addSecs(60));
        EXPECT_EQ(PackageIndex::owners(m.places).of("/usr/lib/libx.so.2"), QStringLiteral("libx:amd64"));
        EXPECT_EQ(PackageIndex::apps(m.places).entries.programs.value("/usr/bin/new"), QStringLiteral("new"));
        // And saved again: the next reading finds it.
        m.t.file("root/var/lib/dpkg/info/new.list", "/usr/bin/renamed\n");
        m.settle();
        m.t.touch(QString::fromLatin1(changed), kPast.addSecs(60));
        expectSameOwners(PackageIndex::owners(m.places), m.places.infoFolder);
    }
}

TEST(PackageIndex, recordsChangingNowAreNotSaved)
{
    Machine m;
    m.settle(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(PackageIndex::apps(m.places), m.direct());
    EXPECT_FALSE(QFile::exists(CacheFile::path(PackageIndex::listsFileName(m.places))));
    EXPECT_FALSE(QFile::exists(CacheFile::path(PackageIndex::appsFileName(m.places))));
}

TEST(PackageIndex, oneScanReadsTheListsOnceEvenWhileTheyChange)
{
    Machine m;
    m.settle(QDateTime::currentDateTimeUtc());
    const DpkgDatabase::Owners owners = PackageIndex::owners(m.places);
    QFile list(m.t.path("root/var/lib/dpkg/info/libx:amd64.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Append));
    list.write("/usr/bin/libx-tool\n");
    list.close();
    // The apps' part of the owners' reading, not a second reading.
    EXPECT_EQ(PackageIndex::apps(m.places).entries.programs.value("/usr/bin/libx-tool"), QString());
    EXPECT_EQ(PackageIndex::apps(m.places).entries.programs.value("/usr/bin/helper"), QStringLiteral("libx:amd64"));
    EXPECT_EQ(owners.of("/usr/lib/libx.so"), QStringLiteral("libx:amd64"));
}

// A saved file that doesn't read back whole is read afresh, never trusted:
// the line added in place since it was saved shows.
TEST(PackageIndex, damagedSavedFilesAreReadAfresh)
{
    const QList<std::pair<const char*, std::function<void(QByteArray&)>>> damages{
        {"one byte changed", [](QByteArray& b) { b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20); }},
        {"cut short", [](QByteArray& b) { b.chop(b.size() / 3); }},
        {"longer", [](QByteArray& b) { b.append("more"); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"another format", [](QByteArray& b) { b[8] = '9'; }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        Machine m;
        (void)PackageIndex::owners(m.places);
        for (const QString& name : {PackageIndex::listsFileName(m.places), PackageIndex::appsFileName(m.places)}) {
            QFile file(CacheFile::path(name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            damage(bytes);
            file.resize(0);
            file.seek(0);
            file.write(bytes);
        }
        m.rewriteInPlace();
        EXPECT_EQ(PackageIndex::owners(m.places).of("/usr/lib/libx.so.2"), QStringLiteral("libx:amd64"));
        EXPECT_EQ(PackageIndex::apps(m.places), m.direct());
    }
}

} // namespace
