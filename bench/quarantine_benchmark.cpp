// Times Quarantine::batches() over a full quarantine: 200 batches of 500
// items each. The listing runs on the main thread after every change, so it
// has to stay under 50 ms there: listBatches is that case (one batch changed
// since the last listing); listBatchesCold is the first listing after start.
//   build/release/bench/tovalin-bench-quarantine [--benchmark_repetitions=5]
#include "engine/quarantine.h"
#include "quarantine_fixture.h"

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int kBatches = QuarantineFixture::kBatches;
constexpr int kEntries = QuarantineFixture::kEntries;

// Built once per process: writing 100,000 files takes longer than the listing.
const QString& fixture()
{
    static QTemporaryDir dir;
    static const QString root = QuarantineFixture::fill(dir.path() + QStringLiteral("/Cuarentena"));
    return root;
}

void check(benchmark::State& state, const QList<Quarantine::Batch>& batches)
{
    if (batches.size() != kBatches || batches.last().entries.size() != kEntries)
        state.SkipWithError("the fixture was not listed whole");
}

void listBatches(benchmark::State& state)
{
    const Quarantine q(fixture(), {});
    (void)q.batches();
    const QString changed = fixture() + QLatin1Char('/') + q.batches().first().id + QStringLiteral("/manifest.json");
    for (auto _ : state) {
        state.PauseTiming();
        QFile f(changed);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        state.ResumeTiming();
        const auto batches = q.batches();
        check(state, batches);
        benchmark::DoNotOptimize(batches);
    }
}
BENCHMARK(listBatches)->Unit(benchmark::kMillisecond);

void listBatchesCold(benchmark::State& state)
{
    (void)fixture();
    for (auto _ : state) {
        const Quarantine q(fixture(), {});
        const auto batches = q.batches();
        check(state, batches);
        benchmark::DoNotOptimize(batches);
    }
}
BENCHMARK(listBatchesCold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
