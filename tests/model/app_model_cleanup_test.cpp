/*
 * Tests the junk-cleanup path of the model: scan, selection, the confirmation sheet in
 * pendingMove, the move into quarantine, restore and purge, over a fixture home with three cache
 * folders. kRunning and kLookAlike both start with org.running.App, and only the one whose name
 * has a dot after that id is held back while the app runs. Cleaning takes two steps: cleanSelected
 * builds a sheet, and only confirm() starts the move, awaited with awaitMove; running apps are
 * read at both steps through m_running. Failures are injected through FileOps hooks, the
 * running-app source, or a quarantine root that cannot be created.
 */
#include "model_fixture.h"

#include "engine/junk/catalog.h"
#include "engine/prefs/text.h"
#include "platform/file_ops.h"
#include "platform/running_apps.h"
#include "platform/volume.h"
#include "support/held_file.h"
#include "support/waits.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <atomic>
#include <thread>

namespace {

// Cache folder of an app the fake lookup names "Example".
const QString kExample = QStringLiteral(".cache/com.example.app");
// Cache folder of org.running.App: the id, then a dot, then more text.
const QString kRunning = QStringLiteral(".cache/org.running.App.Cache");
// Shares the running id's prefix but has no dot after it, so it must not count as that app's
// cache.
const QString kLookAlike = QStringLiteral(".cache/org.running.AppX");

class CleanupTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Data files of 8000, 30000 and 2000 bytes for the three folders.
        m_tree.sized(QStringLiteral("home/") + kExample + QStringLiteral("/data.bin"), 8000);
        m_tree.sized(QStringLiteral("home/") + kRunning + QStringLiteral("/data.bin"), 30000);
        m_tree.sized(QStringLiteral("home/") + kLookAlike + QStringLiteral("/data.bin"), 2000);
        // Maps com.example.app to the display name "Example", which the sheet shows as its line
        // name.
        m_exampleApps = std::make_unique<FakeAppLookup>(
            QHash<QString, FakeAppLookup::Names>{{QStringLiteral("com.example.app"),
                                                  {QStringLiteral("Example"), {}}}});
    }

    // A model that has scanned the fixture home once.
    std::unique_ptr<AppModel> scannedModel()
    {
        auto model = makeModel();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(await(model->scanJunk()));
        EXPECT_TRUE(model->scannedOnce());
        return model;
    }

    // Linear search by path; nullopt when the path is not among the findings.
    [[nodiscard]] static std::optional<Finding> finding(const AppModel& model, const QString& path)
    {
        for (const Finding& f : model.findings()) {
            if (f.path == path)
                return f;
        }
        return std::nullopt;
    }

    std::unique_ptr<FakeAppLookup> m_exampleApps;
};

} // namespace

TEST_F(CleanupTest, aSecondScanWhileOneRunsReturnsAtOnce)
{
    const auto model = makeModel();
    // A selection made before the scan, which the finished scan must clear.
    model->setSelected({home(kExample)});
    const QFuture<void> first = model->scanJunk();
    EXPECT_TRUE(model->scanning());
    // Progress starts at 0 as soon as the scan begins.
    EXPECT_EQ(model->progress(), 0.0);
    const QFuture<void> second = model->scanJunk();
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    ASSERT_TRUE(await(first));
    EXPECT_FALSE(model->scanning());
    EXPECT_TRUE(model->selected().isEmpty());
    EXPECT_TRUE(finding(*model, home(kExample)).has_value());
    // A finished scan stores a positive lastScan time in the defaults.
    EXPECT_GT(m_defaults->doubleValue(QStringLiteral("reminders.lastScan"), 0), 0);
}

TEST_F(CleanupTest, aScanPublishesItsResultInOneOrderedStep)
{
    const auto model = makeModel();
    model->setSelected({home(kExample)});
    QStringList log;
    bool sawHalfResult = false;
    // Returns a slot that appends the given name to the log.
    const auto record = [&](const char* name) {
        return [&log, name] { log.append(QString::fromLatin1(name)); };
    };
    QObject::connect(model.get(), &AppModel::findingsChanged, record("findings"));
    QObject::connect(model.get(), &AppModel::selectedChanged, record("selected"));
    // When scanning turns false, the findings, the cleared selection and scannedOnce must already
    // be in place; any gap sets sawHalfResult.
    QObject::connect(model.get(), &AppModel::scanningChanged, [&] {
        log.append(QStringLiteral("scanning"));
        if (!model->scanning())
            sawHalfResult = !model->scannedOnce() || model->findings().isEmpty()
                || !model->selected().isEmpty();
    });
    QObject::connect(model.get(), &AppModel::scannedOnceChanged, record("scannedOnce"));
    QObject::connect(model.get(), &AppModel::changed, record("changed"));

    ASSERT_TRUE(await(model->scanJunk()));
    EXPECT_FALSE(sawHalfResult);
    const QStringList expected{QStringLiteral("findings"), QStringLiteral("selected"),
                               QStringLiteral("scanning"), QStringLiteral("scannedOnce"),
                               QStringLiteral("changed")};
    ASSERT_GE(log.size(), expected.size());
    // The five signals must arrive back to back in this order, starting at the first findings
    // signal.
    EXPECT_EQ(log.mid(log.indexOf(QStringLiteral("findings")), expected.size()), expected);
    // The first signal is the scan starting, before any result.
    EXPECT_EQ(log.first(), QStringLiteral("scanning"));
}

TEST_F(CleanupTest, theMainRoadFromScanToFreedBytes)
{
    const auto model = scannedModel();
    const std::optional<Finding> example = finding(*model, home(kExample));
    ASSERT_TRUE(example.has_value());
    EXPECT_EQ(model->safeFindings().count(*example), 1);

    // The second path is no finding: the selection keeps it, but the selected findings and bytes
    // ignore it.
    model->setSelected({home(kExample), QStringLiteral("/not/a/finding")});
    EXPECT_EQ(model->selectedFindings(), QList<Finding>{*example});
    EXPECT_EQ(model->selectedBytes(), example->bytes);
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    ASSERT_EQ(model->pendingMove()->lines.size(), 1);
    const PendingMove::Line line = model->pendingMove()->lines.first();
    EXPECT_EQ(line.name, QStringLiteral("Example"));
    EXPECT_EQ(line.detail, example->place.title);
    EXPECT_EQ(line.bytes, example->bytes);
    // One item gives no headline.
    EXPECT_FALSE(model->pendingMove()->headline.has_value());
    EXPECT_TRUE(QFileInfo::exists(home(kExample))) << "nothing moves before the confirmation";

    // A copy of the sheet, so it can be confirmed again after the model's sheet is cleared.
    const PendingMove confirmed = *model->pendingMove();
    confirmed.confirm();
    EXPECT_TRUE(model->moving());
    // A second confirmation, or a second clean, while the move runs starts nothing.
    model->setPendingMove(std::nullopt);
    // A second confirmation while the move runs must start nothing.
    confirmed.confirm();
    // A clean asked for during the move finishes without producing a sheet.
    ASSERT_TRUE(await(model->cleanSelected()));
    EXPECT_FALSE(model->pendingMove().has_value());
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_FALSE(QFileInfo::exists(home(kExample)));
    ASSERT_EQ(model->batches().size(), 1);
    const Quarantine::Batch batch = model->batches().first();
    EXPECT_EQ(model->quarantined(), example->bytes);
    EXPECT_FALSE(finding(*model, home(kExample)).has_value());
    // The moved path leaves the selection; the non-finding path stays.
    EXPECT_EQ(model->selected(), PathSet{QStringLiteral("/not/a/finding")});
    ASSERT_TRUE(model->arrival().has_value());
    EXPECT_EQ(model->arrival()->bytes, example->bytes);
    EXPECT_EQ(model->arrival()->batchID, std::optional<QString>(batch.id));
    EXPECT_FALSE(model->message().has_value());
    EXPECT_FALSE(model->toast().has_value());
    // The batch keeps its items for the default of 7 days.
    EXPECT_EQ(batch.keepDays, std::optional<double>(7));

    // Restore puts the data back and removes the batch, with an Info toast.
    ASSERT_TRUE(await(model->restore(batch)));
    EXPECT_TRUE(QFileInfo::exists(home(kExample) + QStringLiteral("/data.bin")));
    EXPECT_TRUE(model->batches().isEmpty());
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Put 1 item back where it was."));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);

    // Rescan and clean again, then purge the batch to free its bytes for good.
    ASSERT_TRUE(await(model->scanJunk()));
    clean(*model, {home(kExample)});
    ASSERT_EQ(model->batches().size(), 1);
    ASSERT_TRUE(await(model->purge(model->batches().first().id)));
    EXPECT_TRUE(model->batches().isEmpty());
    EXPECT_EQ(model->quarantined(), 0);
    // The purge adds the freed bytes to the activity total and empties the quarantine.
    EXPECT_EQ(model->activity().total(), example->bytes);
    EXPECT_EQ(model->toast()->text,
              QStringLiteral("Freed %1.").arg(Text::bytes(example->bytes)));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Success);
}

TEST_F(CleanupTest, cachesOfRunningAppsStayInPlaceWithANote)
{
    const auto model = scannedModel();
    const QStringList all{home(kExample), home(kRunning), home(kLookAlike)};
    model->setSelected(PathSet(all.begin(), all.end()));
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 3);

    // The app starts between the confirmation sheet and the move.
    m_running.set({QStringLiteral("org.running.App")});
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_TRUE(QFileInfo::exists(home(kRunning)));
    EXPECT_FALSE(QFileInfo::exists(home(kExample)));
    // org.running.AppX has no dot after the running id, so it is not that app's cache and moves.
    EXPECT_FALSE(QFileInfo::exists(home(kLookAlike))) << "a name without a dot after the id moves";
    EXPECT_EQ(model->selected(), PathSet{home(kRunning)});
    EXPECT_TRUE(finding(*model, home(kRunning)).has_value());
    ASSERT_TRUE(model->toast().has_value());
    // The held-back cache is reported as Info, and the rest still arrives.
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 cache belongs to an app open now; I left it."));
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);
    ASSERT_TRUE(model->arrival().has_value());

    // Only the running app's cache is left: no sheet, a message, nothing moves.
    model->setPendingMove(std::nullopt);
    const std::optional<Arrival> arrival = model->arrival();
    ASSERT_TRUE(await(model->cleanSelected()));
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_EQ(model->message(),
              std::optional<QString>(QStringLiteral("Those apps are open now: quit them and try again.")));
    // Nothing moved, so the arrival and the batch count are unchanged.
    EXPECT_EQ(model->arrival(), arrival);
    EXPECT_EQ(model->batches().size(), 1);
}

// What runs is read when the user asks, off the main thread, and again at
// the move: a cache a program opened after the scan is neither offered nor
// moved, and the window never waits for the reading.
TEST_F(CleanupTest, aCacheOpenedAfterTheScanStaysAndIsReadOffTheMainThread)
{
    const auto model = scannedModel();
    const std::optional<Finding> example = finding(*model, home(kExample));
    ASSERT_TRUE(example.has_value());
    EXPECT_FALSE(example->inUse);
    // Keeps the example's data file open after the scan, which found the folder not in use.
    const HeldFile opened(home(kExample) + QStringLiteral("/data.bin"));
    ASSERT_TRUE(opened.started());
    // Counts readings of running apps from here on.
    const int readsBefore = m_running.reads();

    model->setSelected({home(kExample), home(kLookAlike)});
    const QFuture<void> asked = model->cleanSelected();
    // The reading happens off the main thread, so no sheet exists right after the call.
    EXPECT_FALSE(model->pendingMove().has_value()) << "the sheet waits for the reading";
    ASSERT_TRUE(await(asked));
    ASSERT_TRUE(model->pendingMove().has_value());
    ASSERT_EQ(model->pendingMove()->lines.size(), 1);
    // The held example is left out; only the look-alike is offered.
    EXPECT_EQ(model->pendingMove()->lines.first().bytes, finding(*model, home(kLookAlike))->bytes);

    const PendingMove move = *model->pendingMove();
    model->setPendingMove(std::nullopt);
    move.confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_TRUE(QFileInfo::exists(home(kExample) + QStringLiteral("/data.bin")));
    EXPECT_FALSE(QFileInfo::exists(home(kLookAlike)));
    EXPECT_EQ(model->selected(), PathSet{home(kExample)});
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 cache belongs to an app open now; I left it."));

    // One reading when the clean was asked for and one at the move, neither on the main thread.
    EXPECT_EQ(m_running.reads(), readsBefore + 2) << "one reading at the ask, one at the move";
    EXPECT_EQ(m_running.mainThreadReads(), 0);

    // Held alone: one reading, no sheet, the message.
    ASSERT_TRUE(await(model->cleanSelected()));
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_EQ(model->message(),
              std::optional<QString>(QStringLiteral("Those apps are open now: quit them and try again.")));
    EXPECT_EQ(m_running.mainThreadReads(), 0);
}

// A clean whose work throws, at the ask or at the move, says why in the
// user's language and leaves everything where it was.
TEST_F(CleanupTest, aCleanThatThrowsSaysWhyAndMovesNothing)
{
    struct Case {
        const char* language;
        bool atTheMove; // else at the ask, before any sheet
        const char* message;
    };
    // The failure text from the process reading is passed through untranslated inside the
    // localized sentence.
    const Case cases[] = {
        {"en", true, "Couldn't prepare the quarantine: the process list went away. Nothing was moved."},
        {"es", true, "No pude preparar la cuarentena: the process list went away. No se movió nada."},
        {"en", false, "Couldn't prepare the quarantine: the process list went away. Nothing was moved."},
        {"es", false, "No pude preparar la cuarentena: the process list went away. No se movió nada."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.atTheMove ? " at the move" : " at the ask"));
        const auto model = scannedModel();
        const QList<Finding> findings = model->findings();
        setLanguage(c.language);
        model->setSelected({home(kExample)});
        // For the at-the-ask cases reading fails before the sheet; otherwise the sheet is built
        // first.
        m_running.failReads(!c.atTheMove);
        ASSERT_TRUE(await(model->cleanSelected()));
        if (c.atTheMove) {
            ASSERT_TRUE(model->pendingMove().has_value());
            const PendingMove move = *model->pendingMove();
            model->setPendingMove(std::nullopt);
            // Turned on only between building the sheet and the move, so the failure happens at
            // the move.
            m_running.failReads(true);
            move.confirm();
            ASSERT_TRUE(awaitMove(*model));
        }
        // Switched off before the checks so later readings and cases are not affected.
        m_running.failReads(false);
        EXPECT_FALSE(model->pendingMove().has_value());
        EXPECT_EQ(model->message(), std::optional<QString>(QString::fromUtf8(c.message)));
        EXPECT_FALSE(model->moving());
        // A failed clean leaves the findings, the selection, the batches and the files exactly as
        // after the scan.
        EXPECT_EQ(model->findings(), findings);
        EXPECT_EQ(model->selected(), PathSet{home(kExample)});
        EXPECT_TRUE(model->batches().isEmpty());
        EXPECT_FALSE(model->arrival().has_value());
        EXPECT_TRUE(QFileInfo::exists(home(kExample)));
        setLanguage("en");
    }
}

// The sheet left the running app's cache out and said so; the app quits
// before the confirmation, and still only what the sheet listed moves.
TEST_F(CleanupTest, cachesOfAnAppThatQuitBeforeTheConfirmationStayUnlisted)
{
    const auto model = scannedModel();
    m_running.set({QStringLiteral("org.running.App")});
    const QStringList all{home(kExample), home(kRunning)};
    model->setSelected(PathSet(all.begin(), all.end()));
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    EXPECT_EQ(model->pendingMove()->lines.size(), 1);
    // The sheet leaves the running cache out and says so in leftOut rather than as a line.
    EXPECT_EQ(model->pendingMove()->leftOut,
              std::optional<QString>(QStringLiteral("1 cache belongs to an app open now; I left it.")));

    // The app quits before confirmation; the move still takes only what the sheet listed.
    m_running.set({});
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_TRUE(QFileInfo::exists(home(kRunning)));
    EXPECT_FALSE(QFileInfo::exists(home(kExample)));
    EXPECT_EQ(model->selected(), PathSet{home(kRunning)});
    // The cache is no longer held by a running app, so the move adds no note.
    EXPECT_FALSE(model->toast().has_value()) << "it is free now: nothing to say after the move";
}

TEST_F(CleanupTest, nothingMovesWithoutAConfirmationEvenIfTheAppQuitsMeanwhile)
{
    const auto model = scannedModel();
    // Running at the first reading only.
    int reads = 0;
    // Reports the app as running on the first reading only, so every later reading finds it quit.
    RunningApps::setSource([&reads] {
        return ++reads == 1 ? QSet<QString>{QStringLiteral("org.running.App")} : QSet<QString>{};
    });
    model->setSelected({home(kRunning)});
    ASSERT_TRUE(await(model->cleanSelected()));
    // Restores the default source.
    RunningApps::setSource({});
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_TRUE(model->message().has_value());
    EXPECT_TRUE(QFileInfo::exists(home(kRunning)));
    EXPECT_TRUE(model->batches().isEmpty());

    // Clears the message and the selection: a clean of nothing then gives neither a sheet nor a
    // message.
    model->setMessage(std::nullopt);
    model->setSelected({});
    ASSERT_TRUE(await(model->cleanSelected()));
    EXPECT_FALSE(model->pendingMove().has_value());
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(CleanupTest, itemsThatCouldNotMoveStayListedAndSayWhy)
{
    struct Case {
        const char* language;
        QStringList vanish;
        int renameError; // the example's move fails with it; 0: it doesn't
        const char* message;
        bool arrives;
    };
    // In the second case both items vanish, so nothing moves and nothing arrives. Each error code
    // maps to its own reason text, for example EXDEV to "on another disk".
    const Case cases[] = {
        {"en", {kExample}, 0, "1 item wasn't moved (no longer there) and stayed where it was.", true},
        {"es", {kExample, kLookAlike}, 0, "2 elementos no se movieron (ya no estaba ahí) y quedaron donde estaban.", false},
        {"en", {}, EACCES, "1 item wasn't moved (no permission) and stayed where it was.", true},
        {"es", {}, EACCES, "1 elemento no se movió (sin permiso) y quedó donde estaba.", true},
        {"en", {}, EXDEV, "1 item wasn't moved (on another disk) and stayed where it was.", true},
        {"es", {}, EXDEV, "1 elemento no se movió (en otro disco) y quedó donde estaba.", true},
        {"en", {}, EBUSY, "1 item wasn't moved (in use) and stayed where it was.", true},
        {"es", {}, EBUSY, "1 elemento no se movió (en uso) y quedó donde estaba.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.renameError));
        const auto model = scannedModel();
        setLanguage(c.language);
        const QStringList paths{home(kExample), home(kLookAlike)};
        model->setSelected(PathSet(paths.begin(), paths.end()));
        ASSERT_TRUE(await(model->cleanSelected()));
        ASSERT_TRUE(model->pendingMove().has_value());
        // Deleted after the sheet is built and before the move, so they vanish in between.
        for (const QString& relative : c.vanish)
            QDir(home(relative)).removeRecursively();
        FileOps::Hooks hooks;
        const int error = c.renameError;
        // Fails only the rename of the example folder, with the case's error code; every other
        // rename goes to the real file operations.
        hooks.rename = [error](const QString& from, const QString& to) {
            return error != 0 && QFileInfo(from).fileName() == QLatin1String("com.example.app")
                ? error
                : FileOps::real().rename(from, to);
        };
        const FileOps::ScopedHooks failing(hooks);
        model->pendingMove()->confirm();
        ASSERT_TRUE(awaitMove(*model));
        // Items expected to stay listed and selected: the example on a rename error, otherwise
        // whatever vanished.
        const QStringList stayed = error != 0 ? QStringList{kExample} : c.vanish;

        EXPECT_EQ(model->message(), std::optional<QString>(QString::fromUtf8(c.message)));
        EXPECT_EQ(model->arrival().has_value(), c.arrives);
        for (const QString& relative : stayed) {
            EXPECT_TRUE(model->selected().contains(home(relative)));
            EXPECT_TRUE(finding(*model, home(relative)).has_value());
        }
        if (c.arrives) {
            // Sums the entries of the batch named by the arrival, which must match the bytes the
            // arrival reports.
            qint64 bytes = 0;
            for (const Quarantine::Batch& batch : model->batches()) {
                for (const Quarantine::Entry& entry : batch.entries)
                    bytes += batch.id == model->arrival()->batchID ? entry.bytes : 0;
            }
            EXPECT_EQ(model->arrival()->bytes, bytes);
            EXPECT_FALSE(finding(*model, home(kLookAlike)).has_value());
        }
        // Put the fixture back for the next case.
        setLanguage("en");
        // Recreates the data files a case may have moved or deleted.
        m_tree.sized(QStringLiteral("home/") + kExample + QStringLiteral("/data.bin"), 8000);
        m_tree.sized(QStringLiteral("home/") + kLookAlike + QStringLiteral("/data.bin"), 2000);
    }
}

// Views answer changed() with their heavy work: a progress step or a new
// reading of the volume alone sends only its own signal. The volume is read
// once per change of state, before changed().
TEST_F(CleanupTest, aProgressStepOrAVolumeReadingAloneIsNoChange)
{
    std::atomic<qint64> free = 1000;
    std::atomic<int> readings = 0;
    // Counts every volume reading and reports a total of 5000 with the current free value.
    const Volume::ScopedSpace space([&](const QString&) {
        ++readings;
        return Volume::Space{5000, free.load()};
    });
    std::atomic<double> report = -1;
    AppModel::Environment env;
    // Reports each value put into report exactly once, since exchange resets it to -1, and runs
    // until the model asks it to stop.
    env.scanJunk = [&](const QList<Place>&, const JunkScanner::Progress& progress, const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            if (const double at = report.exchange(-1); at >= 0)
                progress(at);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return QList<Finding>{};
    };
    const auto model = makeModel(env);
    // The volume is read once when the model is built.
    EXPECT_EQ(model->volume(), (Volume::Space{5000, 1000}));
    int changes = 0;
    int volumes = 0;
    QObject::connect(model.get(), &AppModel::changed, [&] {
        ++changes;
        // The volume must already hold the current free space when changed() arrives.
        EXPECT_EQ(model->volume().free, free.load()) << "read before changed()";
    });
    QObject::connect(model.get(), &AppModel::volumeChanged, [&] { ++volumes; });
    // Starting the scan is a change of state and sends changed() once.
    static_cast<void>(model->scanJunk());
    EXPECT_EQ(changes, 1);
    const int before = readings;

    report = 0.25;
    ASSERT_TRUE(Waits::until([&] { return model->progress() == 0.25; }));
    report = 0.5;
    ASSERT_TRUE(Waits::until([&] { return model->progress() == 0.5; }));
    // Two progress steps send no changed() and cause no new reading.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(readings, before);

    free = 700;
    // An explicit reading updates the volume and sends only volumeChanged.
    model->readVolume();
    EXPECT_EQ(model->volume().free, 700);
    EXPECT_EQ(volumes, 1);
    EXPECT_EQ(changes, 1);

    free = 600;
    // A selection change is a change of state: the volume is read again (600) before the second
    // changed().
    model->setSelected({home(kExample)});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(volumes, 2);
    EXPECT_EQ(model->volume().free, 600);
}

// A clean of thousands of items: those inside a moved folder went with it
// and count no bytes, those whose move failed stay listed and ticked with
// whatever lies inside them, and everything else leaves the list.
TEST_F(CleanupTest, aCleanOfThousandsOfItemsPublishesEachItemsFate)
{
    constexpr int kFolders = 3000;
    // Every canned finding uses the catalog's first place.
    const Place caches = Catalog::all().first();
    QList<Finding> canned;
    QSet<QString> failing;
    QStringList expectedLeft;
    qint64 expectedBytes = 0;
    // Worked counts: i % 100 == 7 fails for i = 7, 107, …, 2907, which gives 30 folders. i % 10 ==
    // 7 adds an inner item to 300 folders, and every failing i also has i % 10 == 7, so 60 items
    // stay.
    for (int i = 0; i < kFolders; ++i) {
        const QString folder = QStringLiteral(".cache/org.bench.app%1").arg(i);
        m_tree.sized(QStringLiteral("home/") + folder + QStringLiteral("/data.bin"), 100);
        // Finding sizes of 5000 + i bytes are what the model counts, not the 100-byte files on
        // disk.
        canned.append(Finding{home(folder), caches, 5000 + i, false});
        const bool fails = i % 100 == 7;
        if (fails) {
            failing.insert(QStringLiteral("org.bench.app%1").arg(i));
            expectedLeft.append(home(folder));
        } else {
            // Only folders that move count bytes; inner items (700 each) move with their folder
            // and add nothing.
            expectedBytes += 5000 + i;
        }
        if (i % 10 == 7) {
            // An item inside another: it shares its folder's fate.
            const QString inner = folder + QStringLiteral("/inner");
            m_tree.sized(QStringLiteral("home/") + inner + QStringLiteral("/part.bin"), 100);
            canned.append(Finding{home(inner), caches, 700, false});
            if (fails)
                expectedLeft.append(home(inner));
        }
    }
    AppModel::Environment env;
    // Returns the canned findings at once, so the scan takes no time walking the tree.
    env.scanJunk = [canned](const QList<Place>&, const JunkScanner::Progress&, const std::stop_token&) {
        return canned;
    };
    const auto model = makeModel(env);
    ASSERT_TRUE(await(model->scanJunk()));
    ASSERT_EQ(model->findings().size(), canned.size());

    FileOps::Hooks hooks;
    // Fails the renames of the chosen folders with EACCES; inner items are never renamed on their
    // own here.
    hooks.rename = [failing](const QString& from, const QString& to) {
        return failing.contains(QFileInfo(from).fileName()) ? EACCES : FileOps::real().rename(from, to);
    };
    const FileOps::ScopedHooks failingMoves(hooks);
    QStringList all;
    for (const Finding& f : canned)
        all.append(f.path);
    clean(*model, all);

    QStringList left;
    for (const Finding& f : model->findings())
        left.append(f.path);
    left.sort();
    expectedLeft.sort();
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(model->selected(), PathSet(expectedLeft.begin(), expectedLeft.end()));
    ASSERT_TRUE(model->arrival().has_value());
    EXPECT_EQ(model->arrival()->bytes, expectedBytes);
    // Each failing folder holds an item that stays with it.
    EXPECT_EQ(model->message(),
              std::optional<QString>(QStringLiteral("%1 items weren't moved (no permission) and stayed where they were.")
                                         .arg(2 * failing.size())));
}

TEST_F(CleanupTest, aQuarantineThatCannotBePreparedLeavesEverythingAsItWas)
{
    // A plain file named blocker, so a quarantine root inside it cannot be created.
    m_tree.file(QStringLiteral("blocker"));
    m_quarantineRoot = m_tree.path(QStringLiteral("blocker/Cuarentena"));
    const auto model = scannedModel();
    const QList<Finding> findings = model->findings();
    model->setSelected({home(kExample)});
    ASSERT_TRUE(await(model->cleanSelected()));
    ASSERT_TRUE(model->pendingMove().has_value());
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));

    ASSERT_TRUE(model->message().has_value());
    // Only the wrapper text is checked, since the error in between comes from the file system.
    EXPECT_TRUE(model->message()->startsWith(QStringLiteral("Couldn't prepare the quarantine: ")))
        << model->message()->toStdString();
    EXPECT_TRUE(model->message()->endsWith(QStringLiteral(". Nothing was moved.")));
    EXPECT_EQ(model->findings(), findings);
    EXPECT_EQ(model->selected(), PathSet{home(kExample)});
    EXPECT_TRUE(model->batches().isEmpty());
    EXPECT_FALSE(model->arrival().has_value());
    EXPECT_TRUE(QFileInfo::exists(home(kExample)));
}

TEST_F(CleanupTest, theChosenQuarantineWaitIsUsedAndAnUnknownOneWaitsAWeek)
{
    const auto model = scannedModel();
    // 10 is not a recognized choice, so the batch falls back to 7 days.
    m_defaults->set(QStringLiteral("quarantineDays"), 10);
    clean(*model, {home(kExample)});
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches().first().keepDays, std::optional<double>(7));

    m_defaults->set(QStringLiteral("quarantineDays"), 30);
    // Moves the clock forward 60 seconds so the second batch is later than the first.
    m_now = m_now.addSecs(60);
    clean(*model, {home(kLookAlike)});
    ASSERT_EQ(model->batches().size(), 2);
    // The newer batch is expected first, and it keeps the chosen 30 days.
    EXPECT_EQ(model->batches().first().keepDays, std::optional<double>(30));
}
