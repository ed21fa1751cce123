// How long closing the model takes while video encodes run and wait: one
// running (a fake encode of 300 ms in 10 ms frames that checks its stop
// token between frames) and eight queued. Closing asks the running one to
// stop and cancels the rest, so it should take about one frame, not the
// 2.7 s that running them all would.
//   tovalin-bench-shutdown [ROUNDS]
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kQueued = 8;
constexpr int kFrames = 30;
constexpr int kFrameMilliseconds = 10;

double closeOnce(const QString& folder)
{
    std::atomic<int> started = 0;
    QSemaphore running;
    AppModel::Environment env;
    env.defaults = std::make_shared<Defaults>(folder + QStringLiteral("/defaults.ini"));
    env.quarantineRoot = folder + QStringLiteral("/Cuarentena");
    env.allowedRoots = {folder};
    env.compress = [&](const QString&, const VideoCompressor::Progress& progress, const std::stop_token& stop)
        -> VideoCompressor::Outcome {
        ++started;
        running.release();
        for (int frame = 0; frame < kFrames && !stop.stop_requested(); ++frame) {
            QThread::msleep(kFrameMilliseconds);
            progress(static_cast<double>(frame) / kFrames);
        }
        return VideoCompressor::Failure::stopped();
    };
    auto model = std::make_unique<AppModel>(env);
    for (int i = 0; i <= kQueued; ++i)
        (void)model->compressVideo(LooseFile{folder + QStringLiteral("/clip%1.mov").arg(i), 100'000,
                                             std::nullopt, std::nullopt, false});
    running.acquire();
    QElapsedTimer timer;
    timer.start();
    model.reset();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (started != 1)
        std::fprintf(stderr, "warning: %d encodes started\n", started.load());
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(folder.path()));
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
        times.push_back(closeOnce(folder.path()));
    std::sort(times.begin(), times.end());
    std::printf("closing the model with 1 encode running and %d queued (%d rounds)\n", kQueued, rounds);
    std::printf("median %.1f ms, worst %.1f ms (one stop check: %d ms; running all: %d ms)\n",
                times[times.size() / 2], times.back(), kFrameMilliseconds,
                (kQueued + 1) * kFrames * kFrameMilliseconds);
    return 0;
}
