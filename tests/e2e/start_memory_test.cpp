// Memory the start has written on workers before the window needs it.
#include "app/startup_memory.h"

#include <gtest/gtest.h>

#include <QtGui/QBackingStore>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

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

} // namespace

TEST(StartMemory, AllocationsAfterTheWarmupFindTheirPagesInPlace)
{
    if (kOwnAllocator)
        GTEST_SKIP() << "the address sanitizer brings an allocator of its own";
    constexpr std::size_t kWarm = 4 << 20;
    constexpr std::size_t kPiece = 256 << 10; // a picture of 256 × 256
    HeapWarmup warm = HeapWarmup::begin(kWarm, 2);
    ASSERT_EQ(warm.size(), kWarm);
    warm.release();

    const long before = threadFaults();
    std::vector<std::unique_ptr<char[]>> pieces;
    for (std::size_t made = 0; made + kPiece <= kWarm / 2; made += kPiece) {
        pieces.emplace_back(new char[kPiece]);
        char* piece = pieces.back().get();
        for (std::size_t at = 0; at < kPiece; at += 4096)
            piece[at] = 1;
    }
    const long taken = threadFaults() - before;
    // 512 pages written; a handful of faults may come from elsewhere.
    EXPECT_LT(taken, 32);

    // The measure sees faults where there are some.
    const std::size_t fresh = 2 << 20;
    void* mapped = mmap(nullptr, fresh, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const long freshBefore = threadFaults();
    for (std::size_t at = 0; at < fresh; at += 4096)
        static_cast<char*>(mapped)[at] = 1;
    EXPECT_GE(threadFaults() - freshBefore, 256);
    munmap(mapped, fresh);
}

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
