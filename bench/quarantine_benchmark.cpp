// Times Quarantine::batches() over a full quarantine: 200 batches of 500
// items each. The listing runs on the main thread after every change, so it
// has to stay under 50 ms there: listBatches is that case (one batch changed
// since the last listing); listBatchesCold is the first listing after start.
//   build/release/bench/tovalin-bench-quarantine [--benchmark_repetitions=5]
#include "engine/quarantine.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <filesystem>

namespace {

constexpr int kBatches = 200;
constexpr int kEntries = 500;

// Built once per process: writing 100,000 files takes longer than the listing.
const QString& fixture()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString r = dir.path() + QStringLiteral("/Cuarentena");
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1773480413, Qt::UTC);
        for (int b = 0; b < kBatches; ++b) {
            Quarantine::Batch batch{Quarantine::newID(start.addSecs(b)), start.addSecs(b), {}, 7};
            const QString folder = r + QLatin1Char('/') + batch.id;
            QDir().mkpath(folder);
            for (int e = 0; e < kEntries; ++e) {
                const QString name = QStringLiteral("%1-cache-item-%2.bin").arg(e).arg(b);
                batch.entries.append({QStringLiteral("/home/someone/Library/Caches/com.example.app/") + name.mid(name.indexOf('-') + 1),
                                      name, 4096 + e});
                QFile(folder + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
            }
            QFile manifest(folder + QStringLiteral("/manifest.json"));
            manifest.open(QIODevice::WriteOnly);
            manifest.write(Quarantine::encodeManifest(batch));
            manifest.close();
            // As a quarantine filled over days would be: nothing just written.
            const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
            std::filesystem::last_write_time(QFile::encodeName(manifest.fileName()).toStdString(), old);
            std::filesystem::last_write_time(QFile::encodeName(folder).toStdString(), old);
        }
        return r;
    }();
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
