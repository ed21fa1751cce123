// Free heap memory handed back to the system once work has ended.
#include "app/heap_trim.h"
#include "app/startup_memory.h"

#include <gtest/gtest.h>

#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

struct Counted {
    std::shared_ptr<std::atomic<int>> trims = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<bool> busy = std::make_shared<bool>(false);

    HeapTrim::Hooks hooks() const
    {
        return {[busy = busy] { return *busy; }, [trims = trims] { ++*trims; }, 2 * HeapTrim::kQuietMs};
    }
};

} // namespace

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

TEST(HeapTrim, FreeMemoryBetweenLiveBlocksLeavesTheProcess)
{
    if (kOwnAllocator)
        GTEST_SKIP() << "the address sanitizer brings an allocator of its own";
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
    HeapTrim::trimHeap();
    const qint64 after = residentKb();
    EXPECT_GT(before - after, 16 * 1024) << before << " kB before, " << after << " kB after";
}
