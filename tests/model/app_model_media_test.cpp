/*
 * Exercises AppModel's video compression against a fake compressor plugged in through
 * `Environment::compress`. The fixture puts one 100,000-byte video in the temp home and gives the
 * model a clutter scan that reports that video as heavy. `FakeCompressor` then reports a 0.25
 * progress value and returns whatever outcome the test set. When `held` is set, it waits on a
 * semaphore, so a test can act while the compression is still running. The tests check the model's
 * result text, the quarantined original, the arrival bytes, the progress map, duplicate calls,
 * late progress values, and that moves and hand-offs leave out a video that is compressing.
 */
#include "model_fixture.h"

#include "platform/file_ops.h"
#include "support/waits.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSemaphore>

#include <atomic>

namespace {

// Stands in for the video compressor: reports one progress value, then
// answers what the test set. Keeps the progress function for late calls.
// When held, it answers only after release(), so a test can act while it runs.
class FakeCompressor {
public:
    // Answer returned by every call. It can be changed between calls because the lambda reads it
    // through `this`.
    VideoCompressor::Outcome outcome = VideoCompressor::Failure::cannotRead();
    // Made beside the source when the answer is a result.
    QString output;
    // Read on the compressor's thread, so set it before starting a compression rather than during
    // one.
    bool held = false;

    // Lets one held call get past `acquire()`. The semaphore starts at zero, so each release frees
    // exactly one waiting call.
    void release() { m_gate.release(); }

    AppModel::Environment environment()
    {
        AppModel::Environment env;
        // The lambda captures `this`, so the fixture must outlive every compression the model
        // starts. The progress function is stored under the mutex before it is used, so
        // `lateProgress` can call it after the run has ended.
        env.compress = [this](const QString&, const VideoCompressor::Progress& progress, const std::stop_token&) {
            {
                QMutexLocker lock(&m_mutex);
                m_progress = progress;
            }
            progress(0.25);
            if (held)
                m_gate.acquire();
            // Creating an empty file here mimics a successful export leaving its copy beside the
            // source. An empty `output` makes no file.
            if (!output.isEmpty())
                QFile(output).open(QIODevice::WriteOnly);
            return outcome;
        };
        return env;
    }

    void lateProgress(double fraction)
    {
        QMutexLocker lock(&m_mutex);
        // Calls whatever progress function the most recent run handed over. It is meant to be used
        // only after at least one compression has started.
        m_progress(fraction);
    }

private:
    QMutex m_mutex;
    QSemaphore m_gate;
    VideoCompressor::Progress m_progress;
};

class MediaTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The clip's size on disk matches the 100,000 bytes carried in `m_video`, so the bytes the
        // model reports agree with the tree.
        m_tree.sized(QStringLiteral("home/Videos/clip.mov"), 100'000);
        m_video = {home(QStringLiteral("Videos/clip.mov")), 100'000, std::nullopt, std::nullopt, false};
        m_compressor.output = home(QStringLiteral("Videos/clip (compressed).mov"));
    }

    // A model whose media report lists the video as heavy.
    std::unique_ptr<AppModel> modelWithVideo()
    {
        AppModel::Environment env = m_compressor.environment();
        const LooseFile video = m_video;
        // Captures a copy of the video rather than the fixture member, so the scan lambda does not
        // depend on `this`.
        env.scanClutter = [video](const QStringList&, const QDateTime&, const std::stop_token&) {
            ClutterScan found;
            found.media.heavyVideos = {video};
            return found;
        };
        auto model = makeModel(env);
        // The model must have scanned before `compressVideo`, because the heavy-video list in
        // `media()` is what a successful compression trims.
        EXPECT_TRUE(await(model->scanClutter()));
        return model;
    }

    LooseFile m_video;
    FakeCompressor m_compressor;
};

} // namespace

TEST_F(MediaTest, aSmallerVideoSendsTheOriginalToTheQuarantine)
{
    // The outcome goes from 100,000 to 40,000 bytes, so the model should report 60,000 bytes freed
    // and "40 KB (was 100 KB)".
    m_compressor.outcome = VideoCompressor::Result{m_compressor.output, 100'000, 40'000};
    m_compressor.held = true;
    const auto model = modelWithVideo();
    QList<QMap<QString, double>> seen;
    // Records the whole progress map at each change, so the test can check the order: start at 0,
    // 0.25 from the fake, then an empty map when the run ends.
    QObject::connect(model.get(), &AppModel::compressingChanged, [&] { seen << model->compressing(); });

    const QFuture<QString> first = model->compressVideo(m_video);
    // The first call is still held inside the fake, so this second call on the same URL has to
    // finish immediately.
    const QFuture<QString> second = model->compressVideo(m_video);
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), QString()) << "a video already compressing starts nothing";
    // Releasing before awaiting the first call is required, or the await would block on the held
    // compressor.
    m_compressor.release();
    ASSERT_TRUE(await(first));

    EXPECT_EQ(first.result(), QStringLiteral("Done: “clip (compressed).mov” takes 40 KB (was 100 KB). "
                                             "The original waits 7 days in quarantine."));
    // The original leaves its place and goes into the single quarantine batch checked below.
    EXPECT_FALSE(QFileInfo::exists(m_video.url));
    EXPECT_TRUE(QFileInfo::exists(m_compressor.output));
    ASSERT_EQ(model->batches().size(), 1);
    EXPECT_EQ(model->batches().first().entries.first().bytes, 100'000);
    ASSERT_TRUE(model->arrival().has_value());
    // 100,000 original minus 40,000 compressed gives the 60,000 bytes of the arrival, and the
    // arrival is tied to the new batch's id.
    EXPECT_EQ(model->arrival()->bytes, 60'000);
    EXPECT_EQ(model->arrival()->batchID, std::optional<QString>(model->batches().first().id));
    EXPECT_TRUE(model->media().heavyVideos.isEmpty());
    const QMap<QString, double> started{{m_video.url, 0.0}};
    const QMap<QString, double> halfway{{m_video.url, 0.25}};
    EXPECT_EQ(seen, (QList<QMap<QString, double>>{started, halfway, {}}));

    // The run has already ended, so this value must not bring the URL back into `compressing()`.
    m_compressor.lateProgress(0.9);
    // Lets any queued delivery of the late value run before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->compressing().isEmpty()) << "a late progress value brings nothing back";
}

TEST_F(MediaTest, aVideoThatCannotBeCompressedOrKeptLeavesTheOriginal)
{
    struct Case {
        const char* name;
        const char* language;
        VideoCompressor::Outcome outcome;
        const char* text;
    };
    // The cases run in order against one model. Each one must leave the original, the heavy-video
    // list and the empty quarantine exactly as the next case expects them.
    const Case cases[] = {
        {"does not play", "en", VideoCompressor::Failure::doesNotPlay(),
         "The compressed video didn't pass my check, so I discarded it. The original is unchanged."},
        {"not smaller", "es", VideoCompressor::Failure::notSmaller(90'000),
         "Comprimido ocuparía 90 KB: no vale la pena. Lo descarté y el original quedó igual."},
        {"not smaller", "en", VideoCompressor::Failure::notSmaller(90'000),
         "Compressed it would take 90 KB: not worth it. I discarded it; the original is unchanged."},
        {"cannot read", "en", VideoCompressor::Failure::cannotRead(),
         "I couldn't compress this video (clip.mov). Nothing was touched."},
        {"export failed", "es", VideoCompressor::Failure::exportFailed(QStringLiteral("encoder")),
         "No pude comprimir este video (clip.mov). No se tocó nada."},
        {"no name for the new movie", "en", VideoCompressor::MoveError{28, QStringLiteral("No space")},
         "I couldn't compress this video (clip.mov). Nothing was touched."},
    };
    // With no output path the fake creates no copy, so only the original is on disk in every
    // failure case.
    m_compressor.output.clear();
    const auto model = modelWithVideo();
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // The result text is built in the current language, so the language is set before each
        // call.
        setLanguage(t.language);
        m_compressor.outcome = t.outcome;
        const QFuture<QString> done = model->compressVideo(m_video);
        ASSERT_TRUE(await(done));
        EXPECT_EQ(done.result(), QString::fromUtf8(t.text));
        EXPECT_TRUE(QFileInfo::exists(m_video.url));
        EXPECT_TRUE(model->compressing().isEmpty());
        EXPECT_TRUE(model->batches().isEmpty());
        EXPECT_FALSE(model->arrival().has_value());
        EXPECT_EQ(model->media().heavyVideos.size(), 1);
    }
}

TEST_F(MediaTest, anOriginalThatCannotMoveKeepsBothFiles)
{
    m_compressor.outcome = VideoCompressor::Result{m_compressor.output, 100'000, 40'000};
    const auto model = modelWithVideo();
    setLanguage("es");
    FileOps::Hooks hooks;
    // Every rename fails with `EBUSY`, so the original cannot enter the quarantine. The compressed
    // copy still exists, and the text says both files remain.
    hooks.rename = [](const QString&, const QString&) { return EBUSY; };
    const FileOps::ScopedHooks busy(hooks);

    const QFuture<QString> done = model->compressVideo(m_video);
    ASSERT_TRUE(await(done));
    EXPECT_EQ(done.result(), QStringLiteral("Creé «clip (compressed).mov» (40 KB), pero el original no se pudo "
                                            "mover: siguen los dos."));
    EXPECT_TRUE(QFileInfo::exists(m_video.url));
    // Besides the returned text, the failure also shows up as the model's message.
    EXPECT_TRUE(model->message().has_value());
    EXPECT_FALSE(model->arrival().has_value());
    EXPECT_EQ(model->media().heavyVideos.size(), 1);
    EXPECT_TRUE(model->compressing().isEmpty());
}

TEST_F(MediaTest, aLateProgressValueOfAnEndedRunNeverReachesTheNextRun)
{
    QMutex mutex;
    QList<VideoCompressor::Progress> runs;
    QSemaphore gate;
    std::atomic<bool> held = false;
    AppModel::Environment env;
    // Stores every run's progress function in `runs`, so the test can later call the first run's
    // function after that run has ended.
    env.compress = [&](const QString&, const VideoCompressor::Progress& progress, const std::stop_token&) -> VideoCompressor::Outcome {
        {
            QMutexLocker lock(&mutex);
            runs << progress;
        }
        progress(0.25);
        if (held)
            gate.acquire();
        return VideoCompressor::Failure::cannotRead();
    };
    const auto model = makeModel(env);

    // The first run is not held and returns `cannotRead`, so it ends at once, leaving its progress
    // function stale in `runs.first()`.
    ASSERT_TRUE(await(model->compressVideo(m_video)));
    held = true;
    const QFuture<QString> second = model->compressVideo(m_video);
    // Polls until the held second run has published its own 0.25 value.
    ASSERT_TRUE(Waits::until([&] { return model->compressing().value(m_video.url) == 0.25; }));

    {
        QMutexLocker lock(&mutex);
        // Calls the ended first run's progress function while the second run is still active.
        runs.first()(0.9);
    }
    QCoreApplication::processEvents();
    // The second run's 0.25 entry must be unchanged: progress from an ended run must not overwrite
    // the current run's value for the same URL.
    EXPECT_EQ(model->compressing().value(m_video.url), 0.25) << "the first run's value reached the second";

    gate.release();
    ASSERT_TRUE(await(second));
    EXPECT_TRUE(model->compressing().isEmpty());
}

// A video being compressed leaves on its own when its copy is ready: a move
// or a hand-off of it meanwhile would find it gone and report a failure.
TEST_F(MediaTest, aVideoBeingCompressedStaysOutOfMovesAndHandOffs)
{
    m_compressor.outcome = VideoCompressor::Result{m_compressor.output, 100'000, 40'000};
    m_compressor.held = true;
    m_tree.sized(QStringLiteral("home/Pictures/shot.png"), 2'000);
    m_tree.sized(QStringLiteral("home/Pictures/other.png"), 3'000);
    const QString shot = home(QStringLiteral("Pictures/shot.png"));
    const QString other = home(QStringLiteral("Pictures/other.png"));
    QStringList asked;
    // Records each prompt and declines by returning no folder, so a hand-off never moves anything.
    m_chooseFolder = [&](const QString&, const QString& prompt) {
        asked << prompt;
        return std::optional<QString>();
    };
    const auto model = modelWithVideo();
    const QFuture<QString> compressing = model->compressVideo(m_video);
    ASSERT_TRUE(model->compressing().contains(m_video.url));

    bool answered = false;
    bool anyMoved = true;
    // A move request made only of the compressing video finishes without a confirmation step. It
    // answers through the callback right away with nothing moved and gives an informational toast.
    Q_UNUSED(model->moveClutter({m_video.url}, [&](bool any) {
        answered = true;
        anyMoved = any;
    }));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(anyMoved);
    EXPECT_FALSE(model->pendingMove().has_value()) << "nothing is left to confirm";
    ASSERT_TRUE(model->toast().has_value());
    EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 video is being compressed, so I left it out: its original "
                                                   "moves on its own when the copy is ready."));

    // In a mixed request the compressing video is dropped, so the pending move lists only
    // `shot.png`.
    ASSERT_TRUE(await(model->moveClutter({m_video.url, shot})));
    ASSERT_TRUE(model->pendingMove().has_value());
    ASSERT_EQ(model->pendingMove()->lines.size(), 1);
    EXPECT_EQ(model->pendingMove()->lines.first().name, QStringLiteral("shot.png"));
    model->pendingMove()->confirm();
    ASSERT_TRUE(awaitMove(*model));
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_TRUE(QFileInfo::exists(m_video.url)) << "the compressor still reads it";

    // Every path in this hand-off is filtered out, so no folder is asked for. Adding `other` below
    // leads to exactly one prompt.
    model->handOff({m_video.url});
    EXPECT_TRUE(asked.isEmpty()) << "no folder is asked for a hand-off of nothing";
    model->handOff({other, m_video.url});
    EXPECT_EQ(asked.size(), 1);

    setLanguage("es");
    Q_UNUSED(model->moveClutter({m_video.url}));
    EXPECT_EQ(model->toast()->text, QStringLiteral("1 video se está comprimiendo, así que lo dejé fuera: su original "
                                                   "se mueve solo cuando la copia esté lista."));

    // Releasing the held compression lets it move the original into the quarantine itself. It must
    // find the file still there, and so leave no message.
    m_compressor.release();
    ASSERT_TRUE(await(compressing));
    EXPECT_FALSE(QFileInfo::exists(m_video.url)) << "the compression moved it, once";
    EXPECT_FALSE(model->message().has_value());
}
