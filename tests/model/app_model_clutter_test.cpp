/*
 * Tests the clutter side of the model: a scan fills the duplicate, large and media lists, a move
 * goes through a pending confirmation into quarantine, moved paths leave every list and selection,
 * the keeper of a set or group can change, and HOME can be given with ".." or through a link. The
 * fixture's helpers make sized files under the test home, build a model whose scan returns a fixed
 * ClutterScan, and drive a move from request to confirmation. The first and last tests instead
 * scan real files, through makeModel's default environment.
 */
#include "model_fixture.h"

#include "engine/base/disk_usage.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// Adds file creation, pre-scanned models and a move driver to ModelTest, so each test only states
// what it found and what it expects.
class ClutterTest : public ModelTest {
protected:
    // A file of `bytes` bytes in the home folder.
    QString file(const QString& relative, qint64 bytes = 40'000)
    {
        // m_tree paths are relative to the tree root, so the "home/" prefix puts the file inside
        // the test home; home() then gives the path the model sees.
        m_tree.sized(QStringLiteral("home/") + relative, bytes);
        return home(relative);
    }

    // A model whose clutter scan has found `found`.
    std::unique_ptr<AppModel> scannedModel(const ClutterScan& found)
    {
        AppModel::Environment env;
        // The fake scan ignores the roots, the date and the stop token and returns the captured
        // copy of `found`, so every scan of this model yields the same lists whatever is on disk.
        env.scanClutter = [found](const QStringList&, const QDateTime&, const std::stop_token&) { return found; };
        auto model = makeModel(env);
        // Awaiting here means the model's lists already hold `found` when the test body starts.
        EXPECT_TRUE(await(model->scanClutter()));
        return model;
    }

    // Asks for the move of `urls`, confirms it and returns what `done` got.
    static std::optional<bool> moveAndConfirm(AppModel& model, const QStringList& urls)
    {
        // Stays empty unless the model calls `done`, so a test can tell "never answered" from an
        // answer of false.
        std::optional<bool> answer;
        EXPECT_TRUE(await(model.moveClutter(urls, [&answer](bool moved) { answer = moved; })));
        // No confirmation was prepared, e.g. nothing was left to move, so whatever `done` got
        // before this point is returned as is.
        if (!model.pendingMove())
            return answer;
        // The move is copied before the pending one is cleared, as a dialog would close first; the
        // copy keeps the confirm callback alive after the model drops its own.
        const PendingMove move = *model.pendingMove();
        model.setPendingMove(std::nullopt);
        move.confirm();
        // Confirming starts the move asynchronously; `done` has its answer only after awaitMove
        // returns.
        EXPECT_TRUE(awaitMove(model));
        return answer;
    }
};

// Builds a LooseFile with just a path and a size, the other fields empty or false, so expected
// lists compare equal to what the test's scans report.
LooseFile loose(const QString& path, qint64 bytes = 40'000)
{
    return {path, bytes, std::nullopt, std::nullopt, false};
}

} // namespace

// Documents/report.pdf is copied byte for byte into the Downloads folder that HomeLayout resolves,
// so the real scan finds exactly one duplicate set.
TEST_F(ClutterTest, aScanFindsTheCopiesAndASecondScanWhileOneRunsReturnsAtOnce)
{
    const QString downloads = HomeLayout::resolve(QStringLiteral("Downloads"));
    m_tree.sized(QStringLiteral("home/Documents/report.pdf"), 1'200'000);
    ASSERT_TRUE(QDir().mkpath(downloads));
    ASSERT_TRUE(QFile::copy(home(QStringLiteral("Documents/report.pdf")), downloads + QStringLiteral("/report.pdf")));
    const auto model = makeModel();
    // The third argument of mark picks which mark set a path joins, and isMarked's second argument
    // asks about that same set: /some/photo.jpg shows as marked only when asked with true.
    model->mark(home(QStringLiteral("Documents/report.pdf")), true, false);
    model->mark(QStringLiteral("/some/photo.jpg"), true, true);
    EXPECT_TRUE(model->isMarked(QStringLiteral("/some/photo.jpg"), true));
    EXPECT_FALSE(model->isMarked(QStringLiteral("/some/photo.jpg"), false));

    QStringList order;
    // Records the state each time scanning flips; "idle" followed by "done" proves clutterDone is
    // already true when scanning turns off, so no listener sees a finished scan without its
    // result.
    QObject::connect(model.get(), &AppModel::clutterScanningChanged, [&] {
        if (!model->clutterScanning())
            order << QStringLiteral("idle") << (model->clutterDone() ? QStringLiteral("done") : QString());
    });
    const QFuture<void> first = model->scanClutter();
    EXPECT_TRUE(model->clutterScanning());
    // A scan asked for while one runs does not start another: its future is finished at once while
    // the first still runs.
    const QFuture<void> second = model->scanClutter();
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    ASSERT_TRUE(await(first));

    EXPECT_FALSE(model->clutterScanning());
    EXPECT_TRUE(model->clutterDone());
    EXPECT_EQ(order, (QStringList{QStringLiteral("idle"), QStringLiteral("done")})) << "no half result";
    // A finished scan leaves both selections and the blocked folders empty, although paths were
    // marked beforehand.
    EXPECT_TRUE(model->clutterSelected().isEmpty());
    EXPECT_TRUE(model->mediaSelected().isEmpty());
    EXPECT_TRUE(model->blockedFolders().isEmpty());
    ASSERT_EQ(model->duplicates().size(), 1);
    // The copy in Documents is the keeper, so the one in Downloads is the one offered for removal.
    EXPECT_EQ(model->duplicates().first().keep, home(QStringLiteral("Documents/report.pdf")));
    EXPECT_EQ(model->duplicates().first().files.size(), 2);
    EXPECT_TRUE(model->large().isEmpty());
}

// Files a and b form one duplicate set and c and d another, each keeping its first file; e is a
// media set made of nothing but its keeper. Ticking a whole set spares its keeper and says so in a
// toast, ticking only a keeper moves it without a toast, and a set left with a single file no
// longer counts.
TEST_F(ClutterTest, movingTickedCopiesSparesTheKeeperOfEveryFullyChosenGroup)
{
    struct Case {
        const char* name;
        const char* language;
        QStringList ticked;
        QStringList gone;
        const char* toast;
        std::optional<bool> done;
        int setsLeft;
    };
    const Case cases[] = {
        {"both copies of one set", "en", {"a", "b"}, {"b"}, "Kept the original of 1 group: one always stays.", true, 1},
        {"only the keeper", "en", {"a"}, {"a"}, nullptr, true, 1},
        {"every copy of two sets", "es", {"a", "b", "c", "d"}, {"b", "d"},
         "Dejé el original de 2 grupos: siempre se queda uno.", true, 0},
        {"a group made only of its keeper", "en", {"e"}, {}, nullptr, false, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Files and the scan are made in English, then the case's language is set before the move,
        // so the toast's language shows it is built when the move finishes.
        setLanguage("en");
        const QStringList names{"a", "b", "c", "d", "e"};
        QHash<QString, QString> path;
        for (const QString& name : names)
            path[name] = file(QStringLiteral("Documents/%1.bin").arg(name));
        ClutterScan found;
        found.duplicates = {{path["a"], {path["a"], path["b"]}, 40'000, false},
                            {path["c"], {path["c"], path["d"]}, 40'000, false}};
        // This set has one member, which is its keeper; ticking it leaves nothing to move, so
        // `done` gets false and no batch is made.
        found.media.duplicates = {{path["e"], {path["e"]}, 40'000, false}};
        const auto model = scannedModel(found);
        setLanguage(t.language);
        QStringList urls;
        for (const QString& name : t.ticked)
            urls << path[name];
        model->setClutterSelected(PathSet(urls.begin(), urls.end()));

        EXPECT_EQ(moveAndConfirm(*model, urls), t.done);
        for (const QString& name : names)
            EXPECT_EQ(QFileInfo::exists(path[name]), !t.gone.contains(name)) << name.toStdString();
        if (t.toast) {
            ASSERT_TRUE(model->toast().has_value());
            EXPECT_EQ(model->toast()->text, QString::fromUtf8(t.toast));
            EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);
        } else {
            EXPECT_FALSE(model->toast().has_value());
        }
        EXPECT_EQ(model->duplicates().size(), t.setsLeft);
        // An arrival and exactly one quarantine batch appear only when at least one file actually
        // moved.
        EXPECT_EQ(model->arrival().has_value(), !t.gone.isEmpty());
        EXPECT_EQ(model->batches().size(), t.gone.isEmpty() ? 0 : 1);
        for (const QString& name : t.gone)
            EXPECT_FALSE(model->clutterSelected().contains(path[name]));
        if (model->arrival()) {
            // The arrival reports the same byte total the quarantine now holds.
            EXPECT_EQ(model->arrival()->bytes, model->quarantined());
        }
        // Put the fixture back for the next case.
        if (!model->batches().isEmpty()) {
            // Restoring the batch returns the moved files to their places and empties the
            // quarantine, so the next case starts from the same state.
            ASSERT_TRUE(await(model->restore(model->batches().first())));
        }
    }
}

TEST_F(ClutterTest, aMoveLinesUpTheFilesAndCancellingOrNothingToMoveSaysNo)
{
    const QString big = file(QStringLiteral("Videos/trip.mov"), 90'000);
    const QString small = file(QStringLiteral("Documents/notes.txt"), 35'000);
    const auto model = makeModel();

    std::optional<bool> answer;
    // With no paths, `done` is called at once with false and no confirmation is prepared.
    model->moveClutter({}, [&answer](bool moved) { answer = moved; });
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_FALSE(model->pendingMove().has_value());

    answer.reset();
    // The paths are given small first, but the lines list the 90 000-byte trip.mov before the 35
    // 000-byte notes.txt; each detail is the containing folder written from "~".
    ASSERT_TRUE(await(model->moveClutter({small, big}, [&answer](bool moved) { answer = moved; })));
    ASSERT_TRUE(model->pendingMove().has_value());
    const PendingMove move = *model->pendingMove();
    ASSERT_EQ(move.lines.size(), 2);
    EXPECT_EQ(move.lines[0].name, QStringLiteral("trip.mov"));
    EXPECT_EQ(move.lines[0].detail, QStringLiteral("~/Videos"));
    EXPECT_EQ(move.lines[0].bytes, DiskUsage::size(big));
    EXPECT_EQ(move.lines[1].detail, QStringLiteral("~/Documents"));
    // A plain quarantine move carries only its lines: no headline, note or action text.
    EXPECT_FALSE(move.headline || move.note || move.action);
    // Cancelling answers `done` with false and leaves the file, the quarantine and the batch list
    // untouched.
    move.cancel();
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_TRUE(QFileInfo::exists(big));
    EXPECT_TRUE(model->batches().isEmpty());

    // A move without a `done` is fine too.
    ASSERT_TRUE(await(model->moveClutter({big})));
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_FALSE(QFileInfo::exists(big));
    // lines[0] was trip.mov, so the quarantine now holds exactly that file's measured size.
    EXPECT_EQ(model->quarantined(), move.lines[0].bytes);
}

// clip appears in the large, forgotten, heavy-video and screenshot lists and keeper heads both a
// duplicate set and a similar group; moving those two must clear them everywhere and hand both
// keeper roles on.
TEST_F(ClutterTest, aMovedFileLeavesEveryListAndBothSelections)
{
    const QString clip = file(QStringLiteral("Videos/clip.mov"), 60'000);
    const QString other = file(QStringLiteral("Videos/other.mov"), 50'000);
    const QString keeper = file(QStringLiteral("Pictures/a.jpg"));
    const QString copy = file(QStringLiteral("Pictures/b.jpg"));
    const QString third = file(QStringLiteral("Pictures/c.jpg"));
    const MediaFile photo{keeper, 40'000, QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC), 12, true};
    const MediaFile big{copy, 40'000, photo.date, 24, true};
    const MediaFile small{third, 40'000, photo.date, 6, true};
    ClutterScan found;
    found.large = {loose(clip), loose(other)};
    found.forgotten = {loose(clip)};
    found.duplicates = {{keeper, {keeper, copy, third}, 40'000, true}};
    found.media.photos = 3;
    found.media.videos = 2;
    found.media.duplicates = found.duplicates;
    found.media.similar = {{keeper, {photo, big, small}, true}};
    found.media.heavyVideos = {loose(clip)};
    found.media.screenshots = {loose(clip)};
    const auto model = scannedModel(found);
    model->setClutterSelected({clip, other});
    model->setMediaSelected({clip, keeper});

    // keeper is the only ticked member of its set, so it is moved, not spared as a fully chosen
    // set's keeper would be.
    ASSERT_EQ(moveAndConfirm(*model, {clip, keeper}), std::optional<bool>(true));
    EXPECT_EQ(model->large(), QList<LooseFile>{loose(other)});
    EXPECT_TRUE(model->forgotten().isEmpty());
    EXPECT_TRUE(model->media().heavyVideos.isEmpty());
    EXPECT_TRUE(model->media().screenshots.isEmpty());
    // The photo and video counts stay as scanned; only the listed entries change.
    EXPECT_EQ(model->media().photos, 3);
    EXPECT_EQ(model->media().videos, 2);
    // With keeper gone, copy, the next remaining member, becomes the keeper of both the duplicate
    // set and the similar group; the set keeps its last field true while the group's turns false.
    const DuplicateSet rest{copy, {copy, third}, 40'000, true};
    EXPECT_EQ(model->duplicates(), QList<DuplicateSet>{rest});
    EXPECT_EQ(model->media().duplicates, QList<DuplicateSet>{rest});
    EXPECT_EQ(model->media().similar, (QList<SimilarGroup>{{copy, {big, small}, false}}));
    // Moved paths leave both selections; other, never moved, stays ticked.
    EXPECT_EQ(model->clutterSelected(), PathSet{other});
    EXPECT_TRUE(model->mediaSelected().isEmpty());
}

TEST_F(ClutterTest, aFileInsideAMovedFolderLeavesTheListsAndCountsOnce)
{
    const QString inner = file(QStringLiteral("Documents/old/big.bin"), 60'000);
    file(QStringLiteral("Documents/old/notes.txt"), 30'000);
    const QString folder = home(QStringLiteral("Documents/old"));
    // Measured before the move, so it covers both files inside the folder.
    const qint64 folderBytes = DiskUsage::size(folder);
    ClutterScan found;
    found.large = {loose(inner)};
    const auto model = scannedModel(found);
    model->setClutterSelected({inner, folder});

    // inner lies inside the chosen folder, so it travels with it and is counted once: the
    // quarantine holds folderBytes, not folderBytes plus inner's size.
    ASSERT_EQ(moveAndConfirm(*model, {inner, folder}), std::optional<bool>(true));
    EXPECT_TRUE(model->large().isEmpty());
    EXPECT_TRUE(model->clutterSelected().isEmpty());
    EXPECT_EQ(model->quarantined(), folderBytes);
    ASSERT_EQ(model->batches().size(), 1);
    // Restoring the folder brings inner back, which the linked half below relies on.
    ASSERT_TRUE(await(model->restore(model->batches().first())));
    EXPECT_TRUE(QFileInfo::exists(inner));

    // Below a link that moved, the file itself stays (and can't move alone).
    m_tree.symlink(QStringLiteral("home/Documents/via"), folder);
    const QString link = home(QStringLiteral("Documents/via"));
    const QString below = link + QStringLiteral("/big.bin");
    ClutterScan linked;
    linked.large = {loose(below)};
    const auto second = scannedModel(linked);
    // Choosing the link and a path below it answers false, and the path below the link stays in
    // the large list with the real file still in place.
    ASSERT_EQ(moveAndConfirm(*second, {link, below}), std::optional<bool>(false));
    EXPECT_EQ(second->large(), QList<LooseFile>{loose(below)});
    EXPECT_TRUE(QFileInfo::exists(inner));
}

TEST_F(ClutterTest, keepInsteadChangesTheKeeperOnlyForAMemberAndAlwaysUnticks)
{
    // None of these files exist on disk; the scan is faked and keepInstead works on the lists and
    // selections only.
    const QString a = home(QStringLiteral("Pictures/a.jpg"));
    const QString b = home(QStringLiteral("Pictures/b.jpg"));
    const QString stranger = home(QStringLiteral("Pictures/z.jpg"));
    const DuplicateSet set{a, {a, b}, 40'000, false};
    const MediaFile pa{a, 40'000, QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC), 12, true};
    const MediaFile pb{b, 40'000, pa.date, 6, true};
    const SimilarGroup group{a, {pa, pb}, false};
    ClutterScan found;
    found.duplicates = {set};
    found.media.duplicates = {set};
    found.media.similar = {group};
    const auto model = scannedModel(found);
    // Each step starts from all three paths ticked in both selections, so each expectation shows
    // only that step's untick.
    const auto tickAll = [&] {
        model->setClutterSelected({a, b, stranger});
        model->setMediaSelected({a, b, stranger});
    };

    tickAll();
    // stranger is not a member, so the set stays as it was; only stranger is unticked, in both
    // selections.
    model->keepInstead(set, stranger);
    EXPECT_EQ(model->duplicates(), QList<DuplicateSet>{set});
    EXPECT_EQ(model->clutterSelected(), (PathSet{a, b}));
    EXPECT_EQ(model->mediaSelected(), (PathSet{a, b}));

    tickAll();
    // b becomes the keeper in both duplicate lists, the set's last field turns true, and b is
    // unticked in both selections.
    model->keepInstead(set, b);
    const DuplicateSet chosen{b, {a, b}, 40'000, true};
    EXPECT_EQ(model->duplicates(), QList<DuplicateSet>{chosen});
    EXPECT_EQ(model->media().duplicates, QList<DuplicateSet>{chosen});
    EXPECT_EQ(model->clutterSelected(), (PathSet{a, stranger}));
    EXPECT_EQ(model->mediaSelected(), (PathSet{a, stranger}));

    // A set that is no longer listed changes no list, but still unticks.
    tickAll();
    model->keepInstead(set, a);
    EXPECT_EQ(model->duplicates(), QList<DuplicateSet>{chosen});
    EXPECT_FALSE(model->clutterSelected().contains(a));

    tickAll();
    // For a similar group the new keeper is unticked only in the media selection; the clutter
    // selection is left as it was.
    model->keepInstead(group, b);
    EXPECT_EQ(model->media().similar, (QList<SimilarGroup>{{b, {pa, pb}, true}}));
    EXPECT_EQ(model->mediaSelected(), (PathSet{a, stranger}));
    EXPECT_EQ(model->clutterSelected(), (PathSet{a, b, stranger}));

    // The old group is gone from the list: nothing changes, not even a tick.
    tickAll();
    // Unlike the stale duplicate set above, a similar group no longer listed leaves even the ticks
    // alone.
    model->keepInstead(group, a);
    EXPECT_EQ(model->media().similar, (QList<SimilarGroup>{{b, {pa, pb}, true}}));
    EXPECT_EQ(model->mediaSelected(), (PathSet{a, b, stranger}));
}

TEST_F(ClutterTest, fullDiskAccessIsGrantedAndTheSettingsOpenersChangeNothing)
{
    const auto model = makeModel();
    int changes = 0;
    QObject::connect(model.get(), &AppModel::changed, [&changes] { ++changes; });
    // In this test environment full disk access reads as granted, and opening either settings pane
    // neither emits changed nor sets a message.
    EXPECT_TRUE(model->hasFullDiskAccess());
    model->openFullDiskAccessSettings();
    model->openFolderAccessSettings();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(model->message().has_value());
}

// HOME as a user may set it: with "/../" in it, or through a linked folder.
// The scan names files by the cleaned home path; marks, the confirmation's
// folder and the move all take those names.
TEST_F(ClutterTest, aHomeGivenWithDotDotOrThroughALinkFindsMarksAndMovesItsCopy)
{
    m_tree.sized(QStringLiteral("home/Documents/report.pdf"), 1'200'000);
    ASSERT_TRUE(QDir().mkpath(home(QStringLiteral("Downloads"))));
    ASSERT_TRUE(QFile::copy(home(QStringLiteral("Documents/report.pdf")), home(QStringLiteral("Downloads/report.pdf"))));
    m_tree.dir(QStringLiteral("elsewhere"));
    // "linked" is a symlink to the test home; the case adds a trailing slash to it.
    ASSERT_TRUE(QFile::link(home(), m_tree.path(QStringLiteral("linked"))));
    const struct {
        const char* name;
        QString given;
    } cases[] = {
        {"dot-dot", m_tree.path(QStringLiteral("elsewhere/../home"))},
        {"linked", m_tree.path(QStringLiteral("linked/"))},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // HOME is set to this case's given form for the duration of the iteration.
        const ScopedHome given(t.given);
        // cleanPath drops "elsewhere/.." and the trailing slash but does not follow the link, so
        // for the linked case every expected path stays under "linked".
        const QString clean = QDir::cleanPath(t.given);
        const QString keeper = clean + QStringLiteral("/Documents/report.pdf");
        const QString copy = clean + QStringLiteral("/Downloads/report.pdf");
        const auto model = makeModel();
        ASSERT_TRUE(await(model->scanClutter()));
        ASSERT_EQ(model->duplicates().size(), 1);
        EXPECT_EQ(model->duplicates().first().keep, keeper);
        QStringList files = model->duplicates().first().files;
        // Sorted so the check does not depend on the order of the set's files.
        files.sort();
        EXPECT_EQ(files, (QStringList{keeper, copy}));

        model->mark(copy, true, false);
        ASSERT_TRUE(model->isMarked(copy, false));
        ASSERT_TRUE(await(model->moveClutter({copy})));
        ASSERT_TRUE(model->pendingMove().has_value());
        const PendingMove move = *model->pendingMove();
        ASSERT_EQ(move.lines.size(), 1);
        // The cleaned home is still recognised as "~", so the confirmation shows "~/Downloads".
        EXPECT_EQ(move.lines.first().detail, QStringLiteral("~/Downloads"));
        model->setPendingMove(std::nullopt);
        move.confirm();
        ASSERT_TRUE(awaitMove(*model));
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(QFileInfo::exists(keeper));
        ASSERT_EQ(model->batches().size(), 1);
        // Restoring puts the copy back so the next case, under another HOME, scans the same two
        // files.
        ASSERT_TRUE(await(model->restore(model->batches().first())));
        EXPECT_TRUE(QFileInfo::exists(copy));
    }
}
