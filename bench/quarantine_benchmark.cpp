// Times Quarantine::batches() over a full quarantine: 200 batches of 500
// items each. The listing runs on the main thread after every change, so it
// has to stay under 50 ms there: listBatches is that case (one batch changed
// since the last listing); listBatchesCold is the first listing after start.
// Then the operations over the same size: 200 moves, restores and purges of
// 500 items each, beside 200 takings of the lock they hold (lockAlone), which
// must stay within 5 % of each.
//   build/release/bench/tovalin-bench-quarantine [--benchmark_repetitions=5]
#include "engine/quarantine/quarantine.h"
#include "platform/file_ops.h"
#include "quarantine_fixture.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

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


// The operations: a home with one allowed root holding 200 folders of 500
// small files, and a quarantine beside it.
struct Home {
    QTemporaryDir dir;
    QString caches = dir.path() + QStringLiteral("/Caches");
    Quarantine q{dir.path() + QStringLiteral("/Cuarentena"), {caches}};
    QList<QList<Quarantine::Item>> groups;

    Home()
    {
        for (int b = 0; b < kBatches; ++b) {
            const QString folder = caches + QStringLiteral("/app-%1").arg(b);
            QDir().mkpath(folder);
            QList<Quarantine::Item> items;
            for (int e = 0; e < kEntries; ++e)
                items.append({folder + QStringLiteral("/cache-item-%1.bin").arg(e), 4096});
            groups.append(items);
        }
    }

    void makeFiles()
    {
        for (const auto& items : groups) {
            for (const auto& item : items) {
                const int fd = ::open(QFile::encodeName(item.path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    qsizetype moveAll()
    {
        qsizetype moved = 0;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& items : groups)
            moved += q.move(items, now, 7).batch.entries.size();
        return moved;
    }
};

Home& home()
{
    static Home h;
    return h;
}

void expect(benchmark::State& state, qsizetype handled)
{
    if (handled != qsizetype(kBatches) * kEntries)
        state.SkipWithError("not every item was handled");
}

void moveItems(benchmark::State& state)
{
    Home& h = home();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& b : h.q.batches())
            (void)h.q.purge(b);
        h.makeFiles();
        state.ResumeTiming();
        expect(state, h.moveAll());
    }
}
BENCHMARK(moveItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every item moved in afresh: 200 batches of 500.
QList<Quarantine::Batch> fullQuarantine(Home& h)
{
    for (const auto& b : h.q.batches())
        (void)h.q.purge(b);
    h.makeFiles();
    (void)h.moveAll();
    return h.q.batches();
}

void restoreItems(benchmark::State& state)
{
    Home& h = home();
    for (auto _ : state) {
        state.PauseTiming();
        const auto batches = fullQuarantine(h);
        state.ResumeTiming();
        qsizetype restored = 0;
        for (const auto& b : batches)
            restored += h.q.restore(b).restored.size();
        expect(state, restored);
    }
}
BENCHMARK(restoreItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void purgeItems(benchmark::State& state)
{
    Home& h = home();
    for (auto _ : state) {
        state.PauseTiming();
        const auto batches = fullQuarantine(h);
        state.ResumeTiming();
        qsizetype removed = 0;
        for (const auto& b : batches)
            removed += h.q.purge(b).removed.size();
        expect(state, removed);
    }
}
BENCHMARK(purgeItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// What each of the 200 calls above spends on its lock: opening the root and
// taking and releasing the lock on it.
void lockAlone(benchmark::State& state)
{
    Home& h = home();
    h.makeFiles();
    (void)h.moveAll(); // the root and its lock file exist
    for (auto _ : state) {
        for (int b = 0; b < kBatches; ++b) {
            const FileOps::Folder root = FileOps::Folder::open(h.q.root());
            const FileOps::Lock lock(root, QStringLiteral(".lock"));
            benchmark::DoNotOptimize(lock.error());
        }
    }
}
BENCHMARK(lockAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
