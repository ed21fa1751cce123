// The C library's allocator as the start and the trim rely on it: a stretch
// of heap written ahead keeps its pages for the allocations that follow, and
// free memory held between live blocks leaves the process when it is trimmed.
// A sanitizer's allocator works otherwise, so this program is built without
// one in every build type.
#include "app/startup_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

} // namespace

TEST(StartMemory, AllocationsAfterTheWarmupFindTheirPagesInPlace)
{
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

TEST(HeapTrim, FreeMemoryBetweenLiveBlocksLeavesTheProcess)
{
    // 24 MB freed in pieces held apart by live ones: nothing of it lies at
    // the heap's top, so the C library keeps all of it resident.
    constexpr std::size_t kPiece = 64 << 10;
    constexpr int kPairs = 384;
    std::vector<std::unique_ptr<char[]>> kept;
    std::vector<std::unique_ptr<char[]>> freed;
    for (int i = 0; i < kPairs; ++i) {
        for (auto* list : {&freed, &kept}) {
            list->emplace_back(new char[kPiece]);
            for (std::size_t at = 0; at < kPiece; at += 4096)
                list->back()[at] = 1;
        }
    }
    freed.clear();
    const qint64 before = residentKb();
    releaseFreeHeap();
    const qint64 after = residentKb();
    EXPECT_GT(before - after, 16 * 1024) << before << " kB before, " << after << " kB after";
}
