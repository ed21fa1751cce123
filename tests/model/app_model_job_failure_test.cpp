/*
 * Checks that a background job which throws, supplied through the environment's injected function,
 * leaves the model usable. The clutter scan's busy flag goes back to false after the error, and a
 * second scan can then run and finish. A compressor that throws takes its video out of the
 * compressing set. Its future then resolves with a sentence the user can read. Each returned
 * future is awaited before the state after it is checked.
 */
#include "model_fixture.h"

#include <stdexcept>

using JobFailureTest = ModelTest;

// A job that throws still ends its busy state, in one step after the call
// returned, so the user can start it again.
TEST_F(JobFailureTest, aThrowingClutterScanEndsItsBusyStateAndCanRunAgain)
{
    // fail is captured by reference, so the same injected scanner throws on the first run and
    // succeeds on the second without building a new model.
    bool fail = true;
    AppModel::Environment env;
    env.scanClutter = [&fail](const QStringList&, const QDateTime&, const std::stop_token&) -> ClutterScan {
        if (fail)
            throw std::runtime_error("the disk went away");
        return {};
    };
    const auto model = makeModel(env);
    QList<bool> seen;
    QObject::connect(model.get(), &AppModel::clutterScanningChanged, [&] { seen << model->clutterScanning(); });

    const QFuture<void> failed = model->scanClutter();
    EXPECT_EQ(seen, QList<bool>{true}) << "nothing publishes inside the call";
    ASSERT_TRUE(await(failed));
    EXPECT_EQ(seen, (QList<bool>{true, false}));
    // The failed run must not count as done; the second run below shows the flag can still become
    // true.
    EXPECT_FALSE(model->clutterDone());

    fail = false;
    const QFuture<void> again = model->scanClutter();
    EXPECT_FALSE(again.isFinished()) << "a new scan starts";
    ASSERT_TRUE(await(again));
    EXPECT_TRUE(model->clutterDone());
    EXPECT_FALSE(model->clutterScanning());
}

TEST_F(JobFailureTest, aThrowingCompressorLeavesNoVideoCompressingAndSaysSo)
{
    AppModel::Environment env;
    env.compress = [](const QString&, const VideoCompressor::Progress&, const std::stop_token&) -> VideoCompressor::Outcome {
        throw std::runtime_error("out of memory");
    };
    const auto model = makeModel(env);
    const LooseFile video{home(QStringLiteral("Videos/clip.mov")), 100'000, std::nullopt, std::nullopt, false};

    const QFuture<QString> done = model->compressVideo(video);
    // The video is already in the compressing set when the call returns, so its removal later is
    // the work of the failure path.
    EXPECT_TRUE(model->compressing().contains(video.url));
    ASSERT_TRUE(await(done));
    EXPECT_TRUE(model->compressing().isEmpty());
    EXPECT_EQ(done.result(), QStringLiteral("I couldn't compress this video (clip.mov). Nothing was touched."));
}
