// Memory the start has written on workers before the window needs it, and
// when free heap memory is handed back to the system. How the C library's
// allocator keeps and returns pages is checked in tests/allocator.
#include "app/heap_trim.h"
#include "app/startup_memory.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtGui/QBackingStore>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Whether every page of [from, from + bytes) is in memory.
bool resident(const void* from, std::size_t bytes)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = std::uintptr_t(from) / page * page;
    const std::uintptr_t end = std::uintptr_t(from) + bytes;
    std::vector<unsigned char> pages((end - start + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0)
        return false;
    for (const unsigned char flags : pages) {
        if (!(flags & 1))
            return false;
    }
    return true;
}

// The memory of the image the store paints into.
struct StoreMemory {
    const uchar* bits = nullptr;
    qsizetype bytes = 0;
};

StoreMemory storeMemory(QBackingStore* store)
{
    store->beginPaint(QRegion());
    QPaintDevice* device = store->paintDevice();
    StoreMemory memory;
    if (device && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        memory = {image->bits(), image->sizeInBytes()};
    }
    store->endPaint();
    return memory;
}

struct Counted {
    std::shared_ptr<std::atomic<int>> trims = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<bool> busy = std::make_shared<bool>(false);

    HeapTrim::Hooks hooks(int restMs = 3 * HeapTrim::kQuietMs) const
    {
        return {[busy = busy] { return *busy; }, [trims = trims] { ++*trims; }, restMs};
    }
};

} // namespace


TEST(StartMemory, TheShownWindowsStoreIsWarmedAndTheFirstPaintFillsIt)
{
    QWidget hidden;
    EXPECT_FALSE(warmBackingStore(&hidden).valid());

    QWidget window;
    window.resize(320, 200);
    window.show();
    std::future<void> warm = warmBackingStore(&window);
    ASSERT_TRUE(warm.valid());
    warm.wait();
    QBackingStore* store = window.backingStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->size(), window.size());
    const StoreMemory warmed = storeMemory(store);
    ASSERT_NE(warmed.bits, nullptr);
    EXPECT_TRUE(resident(warmed.bits, std::size_t(warmed.bytes)));

    // The first paint fills that memory, not a store made again.
    ASSERT_TRUE(Waits::windowExposed(&window));
    window.repaint();
    EXPECT_EQ(storeMemory(store).bits, warmed.bits);
}

TEST(HeapTrim, TrimsOnceAQuietSecondAfterTheLastEndAndNeverDuringWork)
{
    Counted counted;
    HeapTrim trim(counted.hooks(), nullptr);

    // Ends in a row, over longer than the quiet wait: one trim, a quiet wait
    // after the last. The thread sleeps between them without running events,
    // so however long the machine keeps it, no earlier wait can end unseen:
    // one still running from the first end would fire in the first pass of
    // the event loop below.
    trim.settle();
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(HeapTrim::kQuietMs / 2);
        trim.settle();
    }
    QTest::qWait(HeapTrim::kQuietMs / 2);
    EXPECT_EQ(trim.started(), 0);
    EXPECT_TRUE(Waits::until([&] { return counted.trims->load() == 1; }));
    // Nothing more ended: no second trim (a check that can only pass late).
    QTest::qWait(HeapTrim::kQuietMs + 200);
    EXPECT_EQ(counted.trims->load(), 1);
    EXPECT_EQ(trim.started(), 1);

    // Work under way: nothing, until its end.
    *counted.busy = true;
    trim.settle();
    QTest::qWait(HeapTrim::kQuietMs + 300);
    EXPECT_EQ(trim.started(), 1);
    *counted.busy = false;
    trim.settle();
    EXPECT_TRUE(Waits::until([&] { return counted.trims->load() == 2; }));
    QThreadPool::globalInstance()->waitForDone();
}

TEST(HeapTrim, AChangeOfScreenWaitsLongerButNeverPutsOffATrimAlreadyDue)
{
    {
        Counted counted;
        HeapTrim trim(counted.hooks(), nullptr);
        trim.rest();
        QTest::qWait(HeapTrim::kQuietMs + 300);
        EXPECT_EQ(counted.trims->load(), 0);
        EXPECT_TRUE(Waits::until([&] { return counted.trims->load() == 1; }));
        QThreadPool::globalInstance()->waitForDone();
    }

    // Work ended, then the screen changed: the trim keeps its nearer time.
    // The change's own wait here is longer than any test waits.
    Counted counted;
    HeapTrim trim(counted.hooks(3'600'000), nullptr);
    trim.settle();
    trim.rest();
    EXPECT_TRUE(Waits::until([&] { return counted.trims->load() == 1; }));
    QThreadPool::globalInstance()->waitForDone();
}

TEST(HeapTrim, ATrimStillWaitingForAWorkerIsCalledOffWithItsOwner)
{
    Counted counted;
    // Every worker busy until the owner has gone.
    QThreadPool* pool = QThreadPool::globalInstance();
    auto release = std::make_shared<std::atomic<bool>>(false);
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([release] {
            while (!release->load())
                QThread::msleep(5);
        });
    {
        HeapTrim trim(counted.hooks(), nullptr);
        trim.settle();
        EXPECT_TRUE(Waits::until([&] { return trim.started() == 1; }));
    }
    release->store(true);
    pool->waitForDone();
    EXPECT_EQ(counted.trims->load(), 0);
}

