/*
 * Checks how the clutter scanner picks loose files out of folder trees, how it sizes, orders and
 * filters them, and how file kinds and folder breadcrumbs are labelled. Each walk test builds a
 * real tree with TempTree. It then compares the scanner's byte counts against the blocks the file
 * system has really allocated, read through lstat. The Language helper installs a throwaway
 * Defaults as the standard one, so setting the language key changes the labels FileKind and
 * PrettyPath return until the helper is destroyed.
 */
#include "engine/clutter/clutter_scanner.h"
#include "engine/clutter/file_kind.h"
#include "engine/prefs/pretty_path.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"
#include "platform/home_layout.h"

#include "support/permissions.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

namespace {

// Returns the space a path takes on disk: st_blocks counts 512-byte units, so 8 blocks give 4096
// bytes whatever the file's length. lstat measures a link itself, not its target. On a failed call
// the zeroed struct makes the result 0 after the failure is recorded.
qint64 allocated(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return static_cast<qint64>(st.st_blocks) * 512;
}

// Switches the app language for one test.
class Language {
public:
    // m_dir is declared before m_defaults, so the temporary folder exists before the Defaults file
    // path inside it is built. It is also destroyed after the Defaults that writes there.
    Language() : m_defaults(std::make_shared<Defaults>(m_dir.path() + QStringLiteral("/prefs.conf")))
    {
        Defaults::setStandard(m_defaults);
    }
    // Clearing the standard keeps later tests from reading this test's preferences.
    ~Language() { Defaults::setStandard(nullptr); }
    void set(const char* code) { m_defaults->set(Prefs::Key::language, QString::fromLatin1(code)); }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Defaults> m_defaults;
};

// Anything absent from the expected map must have been skipped. That covers hidden folders and
// dotfiles, photo libraries, app bundles, node_modules and Caches (case matters: Node_Modules is
// kept), Music/managed.bin under the Music folder, files below the threshold and links. A file is
// in a project when a folder above it holds package.json, Cargo.toml or .git, however deep it
// lies. A folder merely named like a marker, such as Package.json.d, does not count.
TEST(ClutterScanner, walkSkipsWhatItMustAndMarksProjects)
{
    // Well above exact.bin's 40,000 bytes, so a file of this size can only be left out by a skip
    // rule, never by the threshold.
    constexpr qint64 kBig = 100'000;
    TempTree elsewhere;
    // Lies outside the scanned root and is reached only through link-to-huge.bin, so its absence
    // shows links are not followed.
    elsewhere.sized(QStringLiteral("huge.bin"), 5'000'000);

    // The Music folder, so the managed libraries below it apply.
    TempTree music(HomeLayout::resolve(QStringLiteral("Music")));
    music.sized(QStringLiteral("exact.bin"), 40'000)
        .sized(QStringLiteral("small.bin"), 1000)
        .sized(QStringLiteral(".hidden/in-hidden.bin"), kBig)
        .sized(QStringLiteral(".dotfile.bin"), kBig)
        .sized(QStringLiteral("Photos Library.photoslibrary/db.bin"), kBig)
        .sized(QStringLiteral("Player.app/Contents/player.bin"), kBig)
        .sized(QStringLiteral("web/node_modules/dep.bin"), kBig)
        .sized(QStringLiteral("sub/Caches/cached.bin"), kBig)
        .sized(QStringLiteral("Node_Modules/other-case.bin"), kBig)
        .sized(QStringLiteral("Music/managed.bin"), kBig)
        .sized(QStringLiteral("Other/song.bin"), kBig)
        .symlink(QStringLiteral("link-to-huge.bin"), elsewhere.path(QStringLiteral("huge.bin")))
        .file(QStringLiteral("app/package.json"), "{}")
        .sized(QStringLiteral("app/bundle.bin"), kBig)
        .sized(QStringLiteral("app/deep/er/asset.bin"), kBig)
        .file(QStringLiteral("app/inner/Cargo.toml"), "")
        .sized(QStringLiteral("app/inner/crate.bin"), kBig)
        .dir(QStringLiteral("repo/.git"))
        .sized(QStringLiteral("repo/tracked.bin"), kBig)
        .sized(QStringLiteral("z-after/loose.bin"), kBig)
        .file(QStringLiteral("Package.json.d/fake"), "")
        .sized(QStringLiteral("Package.json.d/not-a-project.bin"), kBig);

    // The threshold is exact.bin's allocated size rather than its 40,000-byte length, because the
    // scanner compares allocated sizes; the file then sits exactly on the boundary and must still
    // be included.
    const qint64 exact = allocated(music.path(QStringLiteral("exact.bin")));
    QMap<QString, bool> found;
    for (const LooseFile& f : ClutterScanner::files({music.root()}, exact)) {
        // Strips the root and its slash, so the key is the path relative to the scanned folder.
        found.insert(f.url.mid(music.root().size() + 1), f.inProject);
        EXPECT_EQ(f.bytes, allocated(f.url));
    }
    const QMap<QString, bool> expected{
        {QStringLiteral("exact.bin"), false},
        {QStringLiteral("Node_Modules/other-case.bin"), false},
        {QStringLiteral("Other/song.bin"), false},
        {QStringLiteral("app/bundle.bin"), true},
        {QStringLiteral("app/deep/er/asset.bin"), true},
        {QStringLiteral("app/inner/crate.bin"), true},
        {QStringLiteral("repo/tracked.bin"), true},
        {QStringLiteral("z-after/loose.bin"), false},
        {QStringLiteral("Package.json.d/not-a-project.bin"), false},
    };
    EXPECT_EQ(found, expected);

    // One byte above the exact size, that file drops out.
    EXPECT_EQ(ClutterScanner::files({music.root()}, exact + 1).size(), expected.size() - 1);
}

TEST(ClutterScanner, walkCoversRootsInOrderAndSurvivesMissingOnes)
{
    TempTree a;
    TempTree b;
    a.sized(QStringLiteral("one.bin"), 50'000);
    b.sized(QStringLiteral("two.bin"), 50'000);
    // The missing root in the middle must be passed over silently, and results follow root order:
    // b's file before a's.
    const QList<LooseFile> files = ClutterScanner::files({b.root(), a.path(QStringLiteral("missing")), a.root()}, 1);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].url, b.path(QStringLiteral("two.bin")));
    EXPECT_EQ(files[1].url, a.path(QStringLiteral("one.bin")));
    // A real file walked from disk carries a last-opened date.
    EXPECT_TRUE(files[1].lastOpened.has_value());
}

TEST(ClutterScanner, sizesAreWhatTheFileTakesOnDisk)
{
    TempTree t;
    t.file(QStringLiteral("empty"));
    // A sparse file: five million bytes long, hardly any of them on disk.
    QFile sparse(t.path(QStringLiteral("sparse.img")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(5'000'000));
    sparse.close();
    const qint64 onDisk = allocated(sparse.fileName());
    ASSERT_LT(onDisk, 5'000'000);

    // A threshold of 0 admits the empty file, whose allocated size is 0, as well as the sparse
    // one.
    EXPECT_EQ(ClutterScanner::files({t.root()}, 0).size(), 2);
    // Some file systems allocate no blocks at all for a fully sparse file, so the sparse file
    // passes a 1-byte threshold only when onDisk is positive.
    EXPECT_EQ(ClutterScanner::files({t.root()}, 1).size(), onDisk > 0 ? 1 : 0);
    EXPECT_TRUE(ClutterScanner::files({t.root()}, onDisk + 1).isEmpty());
    // realSize reports the logical length, unlike the allocated size used for filtering; a folder
    // gives 0.
    EXPECT_EQ(ClutterScanner::realSize(sparse.fileName()), 5'000'000);
    EXPECT_EQ(ClutterScanner::realSize(t.root()), 0);
}

TEST(ClutterScanner, unreadableListsOnlyFoldersThatCantBeListed)
{
    TempTree t;
    t.dir(QStringLiteral("fine")).file(QStringLiteral("a-file"), "x");
    const QStringList asked{t.path(QStringLiteral("fine")), t.path(QStringLiteral("a-file")),
                            t.path(QStringLiteral("missing"))};
    // A plain folder, a file and a missing path are all left out: only existing folders that
    // cannot be listed are reported.
    EXPECT_TRUE(ClutterScanner::unreadable(asked).isEmpty());
    // The skip comes after the first check, so that part runs even where permission bits are
    // ignored.
    if (!permissionBitsBind())
        GTEST_SKIP() << kPermissionBitsIgnored;
    t.dir(QStringLiteral("locked")).chmod(QStringLiteral("locked"), 0);
    EXPECT_EQ(ClutterScanner::unreadable({t.path(QStringLiteral("locked")), t.path(QStringLiteral("fine"))}),
              QStringList{t.path(QStringLiteral("locked"))});
    // Restores the folder's mode so the tree holding it can be listed and removed again.
    t.chmod(QStringLiteral("locked"), 0755);
}

TEST(ClutterScanner, largeKeepsWalkOrderForEqualSizes)
{
    QList<LooseFile> files;
    // The 10-byte cut is inclusive: /a at 10 stays and /d at 5 goes. Sorting is largest first and
    // stable, so /b stays ahead of /c.
    for (const auto& [path, bytes] : {std::pair{"/a", 10}, {"/b", 30}, {"/c", 30}, {"/d", 5}, {"/e", 20}})
        files.append({QString::fromLatin1(path), bytes, {}, {}, false});
    QStringList order;
    for (const LooseFile& f : ClutterScanner::large(files, 10))
        order << f.url;
    EXPECT_EQ(order, (QStringList{"/b", "/c", "/e", "/a"}));
}

// A download counts as forgotten at 1,000,000 bytes or more when its date is at least 91 days old;
// 89 days is not enough. The last-opened date wins over the added date, the added date is used
// only when nothing was opened, and a file with neither date is kept out. The folder must contain
// the file as a path: subfolders count, but a sibling whose name merely starts the same does not.
TEST(ClutterScanner, forgottenDownloads)
{
    // A fixed UTC instant keeps every daysAgo result the same on each run.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const auto daysAgo = [&](int days) -> std::optional<QDateTime> { return now.addDays(-days); };
    const QString downloads = QStringLiteral("/home/ana/Descargas");
    struct Case {
        const char* path;
        qint64 bytes;
        std::optional<QDateTime> opened;
        std::optional<QDateTime> added;
        bool forgotten;
    } const cases[] = {
        {"/home/ana/Descargas/a/b/old.iso", 2'000'000, daysAgo(91), {}, true},
        {"/home/ana/Descargas/a/b/recent.iso", 2'000'000, daysAgo(89), {}, false},
        {"/home/ana/Descargas/just-under.zip", 999'999, daysAgo(400), {}, false},
        {"/home/ana/Descargas/just-enough.zip", 1'000'000, daysAgo(400), {}, true},
        {"/home/ana/Descargas/added-only.dmg", 3'000'000, {}, daysAgo(100), true},
        {"/home/ana/Descargas/opened-wins.dmg", 3'000'000, daysAgo(10), daysAgo(100), false},
        {"/home/ana/Descargas/no-dates.dmg", 3'000'000, {}, {}, false},
        {"/home/ana/Descargas-old/sibling.iso", 5'000'000, daysAgo(300), {}, false},
        {"/home/ana/Desktop/elsewhere.iso", 5'000'000, daysAgo(300), {}, false},
    };
    QList<LooseFile> files;
    QStringList expected;
    for (const Case& c : cases) {
        files.append({QString::fromUtf8(c.path), c.bytes, c.opened, c.added, false});
        if (c.forgotten)
            expected << QString::fromUtf8(c.path);
    }
    // The forgotten files in input order are old.iso at 2,000,000, just-enough.zip at 1,000,000
    // and added-only.dmg at 3,000,000, so largest first gives indexes 2, 0, 1.
    QStringList found;
    for (const LooseFile& f : ClutterScanner::forgottenDownloads(files, now, downloads))
        found << f.url;
    // Largest first, equal sizes in input order.
    EXPECT_EQ(found, (QStringList{expected[2], expected[0], expected[1]}));
    EXPECT_EQ(found.size(), expected.size());
}

TEST(ClutterScanner, forgottenDownloadsUseTheDownloadsFolderOfHome)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString inside = HomeLayout::resolve(QStringLiteral("Downloads")) + QStringLiteral("/setup.iso");
    // Without a folder argument the home layout's Downloads folder is used; a 5,000,000-byte file
    // opened 120 days ago qualifies, so the whole list comes back unchanged.
    const QList<LooseFile> files{{inside, 5'000'000, now.addDays(-120), {}, false}};
    EXPECT_EQ(ClutterScanner::forgottenDownloads(files, now), files);
}

// Only the last extension counts and case is ignored, so tar.gz is an archive and .MOV a video. A
// trailing dot, an extension on a folder name, a name that is only a dot and an extension, and an
// unknown extension all give Other.
TEST(FileKind, byLastExtensionIgnoringCase)
{
    struct Case {
        const char* path;
        FileKind kind;
    } const cases[] = {
        {"/x/Movie.MOV", FileKind::Video},      {"/x/clip.webm", FileKind::Video},
        {"/x/IMG_1.HEIC", FileKind::Image},     {"/x/scan.svg", FileKind::Image},
        {"/x/song.flac", FileKind::Audio},      {"/x/Report.PDF", FileKind::Document},
        {"/x/slides.key", FileKind::Document},  {"/x/backup.tar.gz", FileKind::Archive},
        {"/x/setup.dmg", FileKind::Installer},  {"/x/disk.iso", FileKind::Installer},
        {"/x/README", FileKind::Other},         {"/x/trailing.", FileKind::Other},
        {"/x.mp4/noext", FileKind::Other},      {"/x/.mp4", FileKind::Other},
        {"/x/program.exe", FileKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileKind::of(QString::fromUtf8(c.path)), c.kind) << c.path;
    // Seven kinds: Video, Image, Audio, Document, Archive, Installer and Other.
    EXPECT_EQ(FileKind::allCases().size(), 7u);
    EXPECT_EQ(FileKind(FileKind::Installer).rawValue(), QStringLiteral("installer"));
}

TEST(FileKind, labelsFollowTheLanguage)
{
    Language language;
    language.set("en");
    // title is the plural group label and name the single-item one.
    EXPECT_EQ(FileKind(FileKind::Image).title(), QStringLiteral("Images"));
    EXPECT_EQ(FileKind(FileKind::Other).name(), QStringLiteral("File"));
    language.set("es");
    EXPECT_EQ(FileKind(FileKind::Image).title(), QStringLiteral("Imágenes"));
    EXPECT_EQ(FileKind(FileKind::Archive).name(), QStringLiteral("Comprimido"));
    EXPECT_EQ(FileKind(FileKind::Other).title(), QStringLiteral("Otros"));
}

// folder returns the breadcrumb of the file's parent relative to home, joined with ›. Only the
// first known folder under home is localized, so a Downloads inside Music stays as written. A file
// directly in home shows the home label. Paths outside home, including a sibling whose name only
// extends home's, show the absolute parent path.
TEST(PrettyPath, breadcrumbs)
{
    Language language;
    // Passed bare for English and with a trailing slash for Spanish, so both forms must cut the
    // home prefix the same way.
    const QString home = QStringLiteral("/home/ana");
    struct Case {
        const char* path;
        const char* english;
        const char* spanish;
    } const cases[] = {
        {"/home/ana/Downloads/Setup/old/f.zip", "Downloads › Setup › old", "Descargas › Setup › old"},
        {"/home/ana/Music/Downloads/f", "Music › Downloads", "Música › Downloads"},
        {"/home/ana/Work/f", "Work", "Work"},
        {"/home/ana/f", "Home", "Carpeta personal"},
        {"/srv/share/f", "/srv/share", "/srv/share"},
        {"/home/ana2/Downloads/f", "/home/ana2/Downloads", "/home/ana2/Downloads"},
    };
    for (const Case& c : cases) {
        language.set("en");
        EXPECT_EQ(PrettyPath::folder(QString::fromUtf8(c.path), home), QString::fromUtf8(c.english)) << c.path;
        language.set("es");
        EXPECT_EQ(PrettyPath::folder(QString::fromUtf8(c.path), home + QStringLiteral("/")),
                  QString::fromUtf8(c.spanish))
            << c.path;
    }
    // Spanish is still active from the loop's last setting. The lookup is case-sensitive, so
    // lowercase pictures is not translated.
    EXPECT_EQ(PrettyPath::localized(QStringLiteral("Pictures")), QStringLiteral("Imágenes"));
    EXPECT_EQ(PrettyPath::localized(QStringLiteral("pictures")), QStringLiteral("pictures"));
}

} // namespace
