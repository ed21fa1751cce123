// Times the model's start: how long its constructor takes, and how long until
// the first listing of the quarantine has published, over a full quarantine
// (200 batches of 500 items) beside an empty one. The constructor must return
// in under 5 ms in both; the listing publishes later, from a pool. The very
// first start on fresh user defaults, which writes the first-launch date into
// them, is shown on a line of its own.
//   build/release/bench/tovalin-bench-model-start [runs]
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "quarantine_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

struct Start {
    double constructor = 0; // ms
    double firstListing = 0; // ms from before the constructor
};

Start startOnce(const QString& root, const std::shared_ptr<Defaults>& defaults)
{
    AppModel::Environment env;
    env.defaults = defaults;
    env.quarantineRoot = root;
    // Nothing in the fixture has expired yet.
    env.clock = [] { return QuarantineFixture::start(); };
    Start start;
    QElapsedTimer timer;
    timer.start();
    AppModel model(env);
    start.constructor = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    bool listed = false;
    model.firstListing().then(&model, [&] {
        start.firstListing = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        listed = true;
    });
    while (!listed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Let the start-up expiry purge end before the model goes.
    while (!model.lastPurgeCheck() || !model.expiryPurge().isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* name, const QString& root, const std::shared_ptr<Defaults>& defaults, int runs)
{
    std::vector<double> constructor;
    std::vector<double> listing;
    for (int i = 0; i < runs; ++i) {
        const Start start = startOnce(root, defaults);
        constructor.push_back(start.constructor);
        listing.push_back(start.firstListing);
    }
    std::printf("%-28s constructor %8.3f ms (max %8.3f)   first batches published %8.1f ms (max %8.1f)\n", name,
                median(constructor), *std::max_element(constructor.begin(), constructor.end()), median(listing),
                *std::max_element(listing.begin(), listing.end()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    qputenv("HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    auto defaults = std::make_shared<Defaults>(dir.path() + QStringLiteral("/defaults.ini"));
    Defaults::setStandard(defaults);
    std::printf("writing %d x %d items...\n", QuarantineFixture::kBatches, QuarantineFixture::kEntries);
    const QString full = QuarantineFixture::fill(dir.path() + QStringLiteral("/full/Cuarentena"));
    report("first launch, empty", dir.path() + QStringLiteral("/empty/Cuarentena"), defaults, 1);
    report("empty quarantine", dir.path() + QStringLiteral("/empty/Cuarentena"), defaults, runs);
    report("200 x 500 items", full, defaults, runs);
    Defaults::setStandard(nullptr);
    return 0;
}
