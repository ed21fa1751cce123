// One home filled as real programs fill a Linux home: logs in the state
// folder, developer caches, idle and fresh projects in code folders, Telegram
// Desktop's media, downloads that cost much to get again, installers and the
// Trash, beside the look-alikes that must stay. The scan finds exactly what it
// should, each item comes back from the quarantine byte for byte, and a Go
// module cache is deleted whole.
#include "engine/junk/catalog.h"
#include "engine/junk/home_junk.h"
#include "engine/junk/junk_scanner.h"
#include "engine/junk/trash_folder.h"
#include "engine/quarantine/quarantine.h"
#include "platform/file_ops.h"
#include "platform/home_layout.h"

#include "catalog_home.h"
#include "support/fake_apps.h"
#include "support/held_file.h"

#include <gtest/gtest.h>

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>

#include <cerrno>
#include <set>
#include <tuple>

#include <sys/stat.h>

namespace {

// The trailing slash lets kTrash + "files/…" form a path directly.
const QString kTrash = QStringLiteral(".local/share/Trash/");

// Fills the CatalogHome with a fixed home, mixing what the scan must find with look-alikes it must
// skip, so every test starts from the same files.
class HomeJunkTest : public CatalogHome {
protected:
    void SetUp() override
    {
        CatalogHome::SetUp();
        realArrival();
        // quiet is 10 days old and idle 120. The first test expects a log touched 10 days ago to
        // be found and one touched 2 days ago not. It expects projects whose marker is idle to
        // yield their dependency folders and fresh ones like new-web to yield none.
        const QDateTime quiet = daysAgo(10);
        const QDateTime idle = daysAgo(120);
        // Among the look-alikes the expected set in the first test leaves out: db.sqlite.old,
        // core.txt, the plain Xorg.0.log, Cargo's index, the bare project, Telegram's settings
        // file and the snap current link. That link must not make the snap's media appear a second
        // time.
        home.sized(".local/state/editor/logs/editor.log.1", 4'000)
            .sized(".local/state/editor/logs/editor.log.2.gz", 3'000)
            .sized(".local/state/editor/session.log.old", 2'000)
            .sized(".local/state/editor/quiet.log", 5'000)
            .touch(".local/state/editor/quiet.log", quiet)
            .sized(".local/state/editor/recent.log", 6'000)
            .touch(".local/state/editor/recent.log", daysAgo(2))
            .sized(".local/state/player/live.log", 7'000)
            .touch(".local/state/player/live.log", quiet)
            .sized(".local/state/editor/db.sqlite.old", 8'000)
            .sized(".local/state/editor/core.txt", 1'000)
            .sized(".local/state/editor/crashes/last.log.1", 1'500)
            .sized(".local/state/deep/a/b/c/old.log.1", 1'200)
            .sized(".local/share/xorg/Xorg.0.log.old", 9'000)
            .sized(".local/share/xorg/Xorg.0.log", 9'500)
            .sized(".xsession-errors.old", 2'500)
            .sized(".npm/_logs/2026-01-01-debug.log", 1'100)
            .sized(".npm/_cacache/index-v5/aa", 11'000)
            .sized(".cargo/registry/cache/index.crates.io/serde.crate", 12'000)
            .sized(".cargo/registry/src/index.crates.io/serde/lib.rs", 13'000)
            .sized(".cargo/registry/index/index.crates.io/config.json", 14'000)
            .sized("go/pkg/mod/example.com/lib@v1.0.0/lib.go", 15'000)
            .sized(".m2/repository/org/lib/lib.jar", 16'000)
            .sized(".local/share/pnpm/store/v3/files/aa", 17'000)
            .sized("miniconda3/pkgs/numpy.conda", 18'000)
            .sized(".nuget/packages/json/json.nupkg", 19'000)
            .sized(".gradle/caches/modules/a.jar", 21'000)
            .sized("src/old-web/node_modules/left/index.js", 22'000)
            .sized("src/old-web/package.json", 100)
            .touch("src/old-web/package.json", idle)
            .sized("src/new-web/node_modules/left/index.js", 23'000)
            .sized("src/new-web/package.json", 100)
            .sized("code/crab/target/debug/crab", 24'000)
            .sized("code/crab/Cargo.toml", 100)
            .touch("code/crab/Cargo.toml", idle)
            .sized("projects/snake/.venv/pyvenv.cfg", 100)
            .sized("projects/snake/.venv/lib/site.py", 25'000)
            .sized("projects/snake/requirements.txt", 100)
            .touch("projects/snake/requirements.txt", idle)
            .sized("projects/bare/.venv/pyvenv.cfg", 100)
            .sized("projects/bare/.venv/lib/site.py", 26'000)
            .sized("projects/bare/main.py", 100)
            .dir("projects/bare/.git")
            .touch("projects/bare/main.py", idle)
            .touch("projects/bare/.git", idle)
            .sized(".local/share/TelegramDesktop/tdata/user_data/media_cache/a", 27'000)
            .sized(".local/share/TelegramDesktop/tdata/user_data#2/media_cache/b", 28'000)
            .sized(".local/share/TelegramDesktop/tdata/settings", 500)
            .sized(".var/app/org.telegram.desktop/data/TelegramDesktop/tdata/user_data/c", 29'000)
            .sized("snap/telegram-desktop/6012/.local/share/TelegramDesktop/tdata/user_data/d", 31'000)
            .symlink("snap/telegram-desktop/current", home.path("snap/telegram-desktop/6012"))
            .sized(".cache/huggingface/hub/model.safetensors", 60'000)
            .sized(".cache/spotify/Storage/track", 50'000)
            .sized(".cache/fontconfig/cache-1", 9'000)
            .sized("Downloads/tool_1.0_amd64.deb", 10'000)
            .touch("Downloads/tool_1.0_amd64.deb", daysAgo(60))
            .sized(kTrash + "files/report.pdf", 25'000)
            .file(kTrash + "info/report.pdf.trashinfo", "[Trash Info]\nPath=/home/ana/report.pdf\n")
            .sized(kTrash + "files/stuck.iso", 33'000)
            .file(kTrash + "info/stuck.iso.trashinfo", "[Trash Info]\nPath=/home/ana/stuck.iso\n")
            .sized(kTrash + "files/pinned.txt", 3'300)
            .file(kTrash + "info/pinned.txt.trashinfo", "[Trash Info]\nPath=/home/ana/pinned.txt\n");
    }

    // Strips the root and its slash; with root /tmp/h (6 characters), /tmp/h/a/b gives mid(7) =
    // a/b.
    [[nodiscard]] QString below(const QString& path) const { return path.mid(home.root().size() + 1); }

    // Every file and folder below the home folder, the quarantine left out,
    // with its bytes and permission bits.
    [[nodiscard]] QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> out;
        // NoDotAndDotDot with Subdirectories lists each entry once, folders included, so empty
        // folders and folder modes must also come back.
        QDirIterator it(home.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The quarantine folder is skipped, so moving items into it doesn't change the
            // snapshot.
            if (below(path).startsWith(QLatin1String("q/")) || below(path) == QLatin1String("q"))
                continue;
            struct stat st {};
            (void)::lstat(QFile::encodeName(path).constData(), &st);
            // The octal mode comes first, so a restore that changed permission bits or the kind of
            // entry shows up even when the bytes match. lstat records a symlink's own mode.
            QByteArray value = QByteArray::number(st.st_mode, 8);
            QFile file(path);
            // Only regular files add ':' and their bytes; if the open fails, the mode alone
            // stands.
            if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly))
                value += ':' + file.readAll();
            out.insert(below(path), value);
        }
        return out;
    }
};

TEST_F(HomeJunkTest, theScanFindsWhatALinuxHomeHoldsAndNothingLive)
{
    // live.log is kept open during the scan, which must still list it but with inUse set.
    const HeldFile live(home.path(".local/state/player/live.log"));
    ASSERT_TRUE(live.started());

    using Row = std::tuple<QString, QString, Safety, bool>; // path below home, place, safety, in use
    // A set makes the comparison independent of scan order.
    std::set<Row> found;
    for (const Finding& f : JunkScanner::scan(Catalog::all(), {}))
        found.insert({below(f.path), f.place.id, f.place.safety, f.inUse});

    const auto S = Safety::Safe;
    const auto R = Safety::Review;
    // Logs are listed file by file, caches and package stores by folder, and the Trash by each
    // item under files/, never by its info records.
    const std::set<Row> expected{
        {".local/state/editor/logs/editor.log.1", "logs", S, false},
        {".local/state/editor/logs/editor.log.2.gz", "logs", S, false},
        {".local/state/editor/session.log.old", "logs", S, false},
        {".local/state/editor/quiet.log", "logs", S, false},
        {".local/state/player/live.log", "logs", S, true},
        {".local/share/xorg/Xorg.0.log.old", "logs", S, false},
        {".xsession-errors.old", "logs", S, false},
        {".npm/_logs", "package-caches", R, false},
        {".npm/_cacache", "package-caches", R, false},
        {".cargo/registry/cache", "package-caches", R, false},
        {".cargo/registry/src", "package-caches", R, false},
        {"go/pkg/mod", "package-caches", R, false},
        {".m2/repository", "package-caches", R, false},
        {".local/share/pnpm/store", "package-caches", R, false},
        {"miniconda3/pkgs", "package-caches", R, false},
        {".nuget/packages", "package-caches", R, false},
        {".gradle/caches", "package-caches", R, false},
        {"src/old-web/node_modules", "stale-project-deps", R, false},
        {"code/crab/target", "stale-project-deps", R, false},
        {"projects/snake/.venv", "stale-project-deps", R, false},
        {".local/share/TelegramDesktop/tdata/user_data", "telegram-media", R, false},
        {".local/share/TelegramDesktop/tdata/user_data#2", "telegram-media", R, false},
        {".var/app/org.telegram.desktop/data/TelegramDesktop/tdata/user_data", "telegram-media", R, false},
        {"snap/telegram-desktop/6012/.local/share/TelegramDesktop/tdata/user_data", "telegram-media", R, false},
        {".cache/huggingface", "costly-caches", R, false},
        {".cache/spotify", "costly-caches", R, false},
        {".cache/fontconfig", "caches", S, false},
        {kTrash + "files/report.pdf", "trash", R, false},
        {kTrash + "files/stuck.iso", "trash", R, false},
        {kTrash + "files/pinned.txt", "trash", R, false},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(HomeJunkTest, namesFlagsAndGroupsOfTheNewPlaces)
{
    const QList<Place> places = Catalog::all();
    // An unknown id gives a default Place, so a missing place shows up as failed field checks
    // rather than a crash.
    const auto place = [&](const char* id) {
        for (const Place& p : places) {
            if (p.id == QLatin1String(id))
                return p;
        }
        return Place{};
    };
    const Place costly = place("costly-caches");
    EXPECT_EQ(costly.group, Place::Group::Caches);
    EXPECT_FALSE(costly.regrows);
    EXPECT_EQ(costly.title, QStringLiteral("Downloads that are slow to get back"));
    const Place telegram = place("telegram-media");
    const QString media = home.path(".local/share/TelegramDesktop/tdata/user_data");
    EXPECT_EQ(telegram.label(media), QStringLiteral("Telegram · downloaded files"));
    EXPECT_FALSE(telegram.busy(media));
    {
        // busy holds only while this fake list of running apps is in scope.
        const FakeRunningApps apps({QStringLiteral("org.telegram.desktop")});
        EXPECT_TRUE(telegram.busy(media));
    }
    // section keeps the text before the first " · ".
    EXPECT_EQ(place("stale-project-deps").label(home.path("code/crab/target")).section(QStringLiteral(" · "), 0, 0),
              QStringLiteral("crab › target"));
    useSpanish(true);
    // Catalog::all is read again after the switch because titles come in the language current at
    // the time of the call.
    EXPECT_EQ(Catalog::all().last().title, QStringLiteral("Descargas que cuesta recuperar"));

    // An installer whose modified time a download carried over is as new as
    // its arrival.
    EXPECT_TRUE(place("old-installers").locate().isEmpty());

    // Each log name read as what it is.
    using L = HomeJunk::LogName;
    // The table reads as follows: a number, optionally followed by .gz, or .old after .log, means
    // Rotated. A bare .log, a .gz with no number, a longer extension, or anything after the number
    // means None.
    const QList<std::pair<const char*, L>> names{
        {"a.log", L::Plain},      {"a.log.1", L::Rotated},     {"a.log.12.gz", L::Rotated},
        {"a.log.old", L::Rotated}, {"Xorg.1.log.old", L::Rotated}, {"db.sqlite.old", L::None},
        {"core.txt", L::None},    {".log", L::None},           {"a.log.gz", L::None},
        {"a.logs", L::None},      {"a.log.1.bak", L::None},
    };
    for (const auto& [name, kind] : names)
        EXPECT_EQ(HomeJunk::logName(QString::fromLatin1(name)), kind) << name;
}

TEST_F(HomeJunkTest, eachFolderOfProjectsIsWalkedOnce)
{
    // dev is a symlink to Documents/code, and workspace/inner is a folder nested in workspace.
    home.dir("Documents/code").symlink("dev", home.path("Documents/code")).dir("workspace/inner");
    QStringList roots;
    for (const QString& root : HomeJunk::projectRoots({home.path("Documents"), home.path("workspace/inner")}))
        roots << below(root);
    // ~/dev is a link into Documents; the inner folder lies in ~/workspace.
    EXPECT_EQ(roots, (QStringList{"Documents", "src", "code", "projects", "workspace"}));
}

TEST_F(HomeJunkTest, eachItemComesBackFromTheQuarantineByteForByte)
{
    // The snapshot is taken before anything moves, modes and bytes included.
    const QMap<QString, QByteArray> before = contents();
    const Quarantine quarantine(home.path("q"), Quarantine::defaultAllowedRoots());
    QList<Quarantine::Item> items;
    for (const Finding& f : JunkScanner::scan(Catalog::all(), {})) {
        items.append({f.path, f.bytes});
        // Each Trash item brings its .trashinfo record as a separate item of 1 byte.
        if (const auto record = TrashFolder::recordOf(f.path))
            items.append({*record, 1, true});
    }
    // The 30 findings from the first test plus three Trash records make 33 items.
    ASSERT_GT(items.size(), 30);

    // The Trash through a failing disk: one item won't move, one record won't.
    const QString stuck = home.path(kTrash + "files/stuck.iso");
    const QString pinnedRecord = home.path(kTrash + "info/pinned.txt.trashinfo");
    // Renames of stuck.iso and of pinned.txt's record fail with EIO; every other rename goes
    // through the real operation.
    const FileOps::ScopedHooks hooks(FileOps::Hooks{[&](const QString& from, const QString& to) {
        if (from == stuck || from == pinnedRecord)
            return EIO;
        return FileOps::real().rename(from, to);
    }});
    // move runs on a copy, and restore is later called on the const original with the batch alone.
    Quarantine q = quarantine;
    const Quarantine::MoveResult moved = q.move(items, QDateTime::currentDateTimeUtc(), 7);

    // Each pair stays whole where it was, and fails once, by its item.
    QStringList failed;
    for (const ItemFailure& f : moved.failed)
        failed << below(f.path);
    failed.sort();
    // pinned.txt is reported though only its record failed, so a failure is reported by the item,
    // not the record.
    EXPECT_EQ(failed, (QStringList{kTrash + "files/pinned.txt", kTrash + "files/stuck.iso"}));
    for (const char* stays : {"files/stuck.iso", "info/stuck.iso.trashinfo", "files/pinned.txt",
                              "info/pinned.txt.trashinfo"})
        EXPECT_TRUE(QFileInfo::exists(home.path(kTrash + QLatin1String(stays)))) << stays;
    EXPECT_FALSE(QFileInfo::exists(home.path(kTrash + "files/report.pdf")));
    EXPECT_FALSE(QFileInfo::exists(home.path(kTrash + "info/report.pdf.trashinfo")));
    EXPECT_FALSE(QFileInfo::exists(home.path(".xsession-errors.old")));
    // 33 − 4 = 29 entries: none of the four paths of the two failed Trash pairs is in the batch.
    EXPECT_EQ(moved.batch.entries.size(), items.size() - 4);
    // The report and its record count as one item.
    EXPECT_EQ(TrashFolder::counted(moved.batch.entries).size(), moved.batch.entries.size() - 1);

    const Quarantine::RestoreResult restored = quarantine.restore(moved.batch);
    EXPECT_TRUE(restored.failed.isEmpty());
    EXPECT_EQ(restored.restored.size(), moved.batch.entries.size());
    // Equal snapshots mean every path, mode and byte came back.
    EXPECT_EQ(contents(), before);
}

TEST_F(HomeJunkTest, purgingAGoModuleCacheLeavesNothing)
{
    // Go makes its module folders and files read-only.
    for (const char* folder : {"go/pkg/mod/example.com/lib@v1.0.0", "go/pkg/mod/example.com"})
        home.chmod(folder, 0555);
    // lib.go becomes read-only below folders that are already read-only, so the purge has to
    // delete through those modes.
    home.chmod("go/pkg/mod/example.com/lib@v1.0.0/lib.go", 0444);
    const QString mod = home.path("go/pkg/mod");
    Quarantine quarantine(home.path("q"), Quarantine::defaultAllowedRoots());
    // The whole go/pkg/mod folder moves as one item of 15,000 bytes.
    const Quarantine::MoveResult moved = quarantine.move({{mod, 15'000}}, QDateTime::currentDateTimeUtc(), 7);
    ASSERT_TRUE(moved.failed.isEmpty());
    const Quarantine::PurgeResult purged = quarantine.purge(moved.batch);
    EXPECT_TRUE(purged.stayed.isEmpty());
    // freed matches the 15,000 bytes the item was moved with.
    EXPECT_EQ(purged.freed, 15'000);
    EXPECT_FALSE(QFileInfo::exists(mod));
    // No folder is left in q after the purge, the read-only ones included.
    EXPECT_TRUE(QDir(home.path("q")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
