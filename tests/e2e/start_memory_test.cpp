// Memory the start has written on workers before the window needs it, and
// when free heap memory is handed back to the system. How the C library's
// allocator keeps and returns pages is checked in tests/allocator.
#include "app/heap_trim.h"
#include "app/startup_memory.h"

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

    HeapTrim::Hooks hooks() const
    {
        return {[busy = busy] { return *busy; }, [trims = trims] { ++*trims; }, 2 * HeapTrim::kQuietMs};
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    window.repaint();
    EXPECT_EQ(storeMemory(store).bits, warmed.bits);
}

TEST(HeapTrim, TrimsOnceAQuietSecondAfterTheLastEndAndNeverDuringWork)
{
    Counted counted;
    HeapTrim trim(counted.hooks(), nullptr);

    // Three ends in a row: one trim, a quiet wait after the last.
    trim.settle();
    QTest::qWait(HeapTrim::kQuietMs / 2);
    trim.settle();
    trim.settle();
    QTest::qWait(HeapTrim::kQuietMs / 2 + 100);
    EXPECT_EQ(counted.trims->load(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counted.trims->load() == 1; }, 5000));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return counted.trims->load() == 2; }, 5000));
    QThreadPool::globalInstance()->waitForDone();
}

TEST(HeapTrim, AChangeOfScreenWaitsLongerButNeverPutsOffATrimAlreadyDue)
{
    Counted counted;
    HeapTrim trim(counted.hooks(), nullptr);

    trim.rest();
    QTest::qWait(HeapTrim::kQuietMs + 300);
    EXPECT_EQ(counted.trims->load(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counted.trims->load() == 1; }, 5000));

    // Work ended, then the screen changed: the trim keeps its nearer time.
    trim.settle();
    trim.rest();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counted.trims->load() == 2; }, HeapTrim::kQuietMs + 700));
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return trim.started() == 1; }, 5000));
    }
    release->store(true);
    pool->waitForDone();
    EXPECT_EQ(counted.trims->load(), 0);
}

