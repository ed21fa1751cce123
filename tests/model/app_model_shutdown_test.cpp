/*
 * Checks that destroying an AppModel while its background jobs run stops them and publishes
 * nothing. Each test replaces a job in AppModel::Environment with a fake built on StopWaiter,
 * which blocks until its stop_token fires. The test waits on awaitStart so the job is surely
 * running, then hands the model to destroy, which watches the changed signal across the reset. The
 * waiter's counters show that each job saw the stop exactly once, and the returned futures show
 * that the step after the job was cancelled. The last two tests check that compressions queue
 * apart from scans, and that a throwing fan-out worker ends a scan with a message in the chosen
 * language.
 */
#include "model_fixture.h"
#include "support/waits.h"

#include "engine/junk/junk_scanner.h"
#include "inspection/video/video_compressor.h"

#include <QtCore/QDir>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>

#include <atomic>
#include <stdexcept>

#include <unistd.h>

namespace {

// A job that only ends when asked to stop: destroying the model would hang
// on it if the model did not ask.
struct StopWaiter {
    // Counts entries into wait, so a test can prove that only the first of several queued jobs
    // ever began.
    std::atomic<int> started = 0;
    // Counts jobs that saw the stop and returned; matching started means no job was left running.
    std::atomic<int> stopped = 0;
    // Released once per started job, so the test thread can block in awaitStart instead of polling
    // started.
    QSemaphore running;

    // Runs on the job's worker thread: it records the start, wakes the test thread, then polls the
    // token every millisecond, so it returns only after a stop is requested.
    void wait(const std::stop_token& stop)
    {
        ++started;
        running.release();
        while (!stop.stop_requested())
            QThread::msleep(1);
        ++stopped;
    }
    // Gives false when no job began within Waits::ceiling(), so ASSERT_TRUE fails the test rather
    // than letting it hang.
    [[nodiscard]] bool awaitStart() { return running.tryAcquire(1, Waits::ceiling()); }
};

class ShutdownTest : public ModelTest {
protected:
    // Destroys the model, failing when it publishes anything on the way.
    void destroy(std::unique_ptr<AppModel>& model)
    {
        // Captured by reference; it outlives the connection because the model and its signal are
        // gone once reset returns.
        bool published = false;
        QObject::connect(model.get(), &AppModel::changed, [&published] { published = true; });
        // Runs the destructor on the test thread, so a job still blocked in a StopWaiter would
        // hang here.
        model.reset();
        EXPECT_FALSE(published) << "a stopped job published";
        // Anything a job left queued for the model is gone with it.
        QTest::qWait(20);
    }

    // Videos in the home folder, as the clutter walk would list them.
    QList<LooseFile> videos(int count)
    {
        QList<LooseFile> out;
        for (int i = 0; i < count; ++i) {
            // For example, i = 2 gives home/Videos/clip2.mov, created with 100 000 bytes; the
            // LooseFile holds the same path and size, with both optionals empty and the flag
            // false.
            const QString name = QStringLiteral("Videos/clip%1.mov").arg(i);
            m_tree.sized(QStringLiteral("home/") + name, 100'000);
            out << LooseFile{home(name), 100'000, std::nullopt, std::nullopt, false};
        }
        return out;
    }
};

// What the shell does when the window closes at the wrong moment.
TEST_F(ShutdownTest, destroyingTheModelRightAfterStartingEachScanEndsQuietly)
{
    // Gives the real scans files to walk, so each one may still have work under way when its model
    // goes.
    m_tree.sized(QStringLiteral("home/.cache/some.app/blob"), 50'000);
    m_tree.sized(QStringLiteral("home/Downloads/big.bin"), 2'000'000);
    {
        auto model = makeModel();
        (void)model->scanJunk();
        destroy(model);
    }
    {
        auto model = makeModel();
        (void)model->scanClutter();
        destroy(model);
    }
    {
        auto model = makeModel();
        (void)model->map(home());
        destroy(model);
    }
}

TEST_F(ShutdownTest, destroyingTheModelMidJunkScanStopsItAndRunsNoQueuedJob)
{
    StopWaiter scan;
    StopWaiter encode;
    AppModel::Environment env;
    // Reports progress before blocking, so the model already has a progress update in hand when
    // the stop comes.
    env.scanJunk = [&scan](const QList<Place>&, const JunkScanner::Progress& progress, const std::stop_token& stop) {
        progress(0.5);
        scan.wait(stop);
        return QList<Finding>{};
    };
    // Blocks until stopped, then reports a stopped failure, the outcome a stopped encode returns.
    env.compress = [&encode](const QString&, const VideoCompressor::Progress&, const std::stop_token& stop)
        -> VideoCompressor::Outcome {
        encode.wait(stop);
        return VideoCompressor::Failure::stopped();
    };
    auto model = makeModel(env);
    const QFuture<void> scanned = model->scanJunk();
    // Nine compressions are requested, but the encode counters below require that only the first
    // starts; the other eight stay queued through teardown.
    for (const LooseFile& video : videos(9))
        (void)model->compressVideo(video);
    ASSERT_TRUE(scan.awaitStart());
    ASSERT_TRUE(encode.awaitStart());

    destroy(model);

    // One scan and one encode were running, and each left its loop exactly once.
    EXPECT_EQ(scan.stopped, 1);
    EXPECT_EQ(encode.started, 1) << "a queued compression ran while the model was destroyed";
    EXPECT_EQ(encode.stopped, 1);
    // The future is cancelled rather than finished, so whatever the model chains after the scan
    // did not run.
    EXPECT_TRUE(scanned.isCanceled()) << "the stopped scan's step ran";
}

TEST_F(ShutdownTest, destroyingTheModelMidDiskMapStopsTheWalk)
{
    StopWaiter walk;
    AppModel::Environment env;
    // Reports one progress label, blocks, then returns a one-node tree that destroy requires never
    // to be published.
    env.mapFolder = [&walk](const QString& folder, int, const LensScanner::Progress& progress,
                            const std::stop_token& stop) {
        progress(QStringLiteral("one"));
        walk.wait(stop);
        return DiskNode::make(folder, std::nullopt, 1, true);
    };
    auto model = makeModel(env);
    const QFuture<void> mapped = model->map(home());
    ASSERT_TRUE(walk.awaitStart());

    destroy(model);

    EXPECT_EQ(walk.stopped, 1);
    EXPECT_TRUE(mapped.isCanceled());
}

// The real compressor over an exporter that writes half a movie, then waits
// to be stopped: nothing of it stays on disk.
TEST_F(ShutdownTest, destroyingTheModelMidCompressionLeavesNoHalfWrittenMovie)
{
    StopWaiter exporting;
    VideoCompressor::Exporter exporter;
    exporter.canExport = [](const QString&) { return true; };
    exporter.probe = [](const QString&) { return VideoExport::Probe{true, 10, 1}; };
    // The exporter writes into the descriptor it is given; growing it to 40 000 bytes leaves a
    // partial file on disk while the run blocks.
    exporter.run = [&exporting](const QString&, int fd, const VideoCompressor::Progress& progress,
                                const std::stop_token& stop) -> std::optional<QString> {
        if (::ftruncate(fd, 40'000) != 0)
            return QStringLiteral("disk full");
        progress(0.5);
        exporting.wait(stop);
        // Gives the stop marker text as the run's error, which the real compressor receives once
        // the token fires.
        return QString::fromLatin1(VideoExport::kStopped);
    };
    AppModel::Environment env;
    // The exporter is copied into the lambda; only exporting is reached by reference, through run.
    env.compress = [exporter](const QString& path, const VideoCompressor::Progress& progress,
                              const std::stop_token& stop) {
        return VideoCompressor::compress(path, progress, stop, exporter);
    };
    auto model = makeModel(env);
    const QList<LooseFile> clips = videos(3);
    for (const LooseFile& clip : clips)
        (void)model->compressVideo(clip);
    ASSERT_TRUE(exporting.awaitStart());

    destroy(model);

    EXPECT_EQ(exporting.started, 1);
    // Hidden and System entries are listed too, so a dot-named partial output would also show up;
    // only the three source clips may remain.
    EXPECT_EQ(QDir(home(QStringLiteral("Videos"))).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("clip0.mov"), QStringLiteral("clip1.mov"), QStringLiteral("clip2.mov")}));
}

// Encodes have a queue of their own.
TEST_F(ShutdownTest, aJunkScanStartedBehindQueuedCompressionsPublishesBeforeTheyEnd)
{
    StopWaiter encode;
    AppModel::Environment env;
    env.compress = [&encode](const QString&, const VideoCompressor::Progress&, const std::stop_token& stop)
        -> VideoCompressor::Outcome {
        encode.wait(stop);
        return VideoCompressor::Failure::stopped();
    };
    auto model = makeModel(env);
    // Sixteen compressions are queued; the first blocks until teardown, so the scan below can
    // finish only if it does not wait behind them.
    for (const LooseFile& video : videos(16))
        (void)model->compressVideo(video);
    ASSERT_TRUE(encode.awaitStart());

    ASSERT_TRUE(await(model->scanJunk()));
    EXPECT_TRUE(model->scannedOnce());
    // All sixteen still counted as compressing shows that the scan ended without any encode
    // finishing.
    EXPECT_EQ(model->compressing().size(), 16) << "a compression ended before the scan";
    destroy(model);
    // Teardown stopped the running encode without starting any of the fifteen queued behind it.
    EXPECT_EQ(encode.started, 1);
}

// A worker of the scan's fan-out throws: the scan ends, says why, and can run again.
TEST_F(ShutdownTest, aJobThatThrowsInsideTheFanOutEndsTheScanAndSaysWhy)
{
    // Two 4096-byte items under home/junk, returned by the place's locate.
    m_tree.sized(QStringLiteral("home/junk/a"), 4096).sized(QStringLiteral("home/junk/b"), 4096);
    const QStringList items{home(QStringLiteral("junk/a")), home(QStringLiteral("junk/b"))};
    // Atomic because busy may be called from the scan's fan-out workers while the test thread
    // flips it.
    std::atomic<bool> fail = true;
    AppModel::Environment env;
    env.scanJunk = [&fail, items](const QList<Place>&, const JunkScanner::Progress& progress,
                                  const std::stop_token& stop) {
        Place place;
        place.id = QStringLiteral("junk");
        place.group = Place::Group::Developer;
        place.locate = [items] { return items; };
        // Called for the located items; while fail is set it throws, and that throw is the worker
        // failure the scan must survive.
        place.busy = [&fail](const QString&) -> bool {
            if (fail)
                throw std::runtime_error("the disk went away");
            return false;
        };
        return JunkScanner::scan({place}, progress, stop);
    };
    // The exception text stays untranslated inside each language's sentence, as the expected
    // strings show.
    for (const auto& [language, text] :
         {std::pair{"en", "I couldn't finish the scan: the disk went away. Nothing was changed."},
          std::pair{"es", "No pude terminar el análisis: the disk went away. No se cambió nada."}}) {
        setLanguage(language);
        fail = true;
        // A new model for each language, so scannedOnce starts false and the message comes from
        // this run.
        const auto model = makeModel(env);
        ASSERT_TRUE(await(model->scanJunk()));
        EXPECT_FALSE(model->scanning());
        EXPECT_FALSE(model->scannedOnce());
        EXPECT_EQ(model->message(), std::optional<QString>(QString::fromUtf8(text)));

        // The same model scans again with the fault cleared and finds both items, so the failed
        // run left it able to work.
        fail = false;
        ASSERT_TRUE(await(model->scanJunk()));
        EXPECT_TRUE(model->scannedOnce());
        EXPECT_EQ(model->findings().size(), 2);
    }
}

} // namespace
