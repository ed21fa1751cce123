#include "app/startup_memory.h"

#include <QtCore/QFile>
#include <QtGui/QBackingStore>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::size_t kPage = 4096;
// Free memory a heap keeps at its top before it gives any back, the main
// thread's and the pools' alike (the C library trims the pools' heap only on a
// free past this). Above the warm-up block, so its pages stay; at 32 MB the
// pools' heap kept about 19 MB freed by a scan's package reading; at 8 MB the
// screens that followed a scan faulted fresh pages in.
constexpr int kTrimThreshold = 16 << 20;
// Heaps the C library keeps for the threads' allocations: the main thread's
// and one the pools share.
constexpr int kArenas = 2;

void writeEachPage(unsigned char* from, std::size_t bytes)
{
    volatile unsigned char* page = from;
    for (std::size_t at = 0; at < bytes; at += kPage)
        page[at] = 0;
}

} // namespace

HeapWarmup HeapWarmup::begin(std::size_t bytes, int workers)
{
    HeapWarmup warm;
    if (bytes == 0)
        return warm;
    // Without these, a block this size, and every picture over 128 KB, would
    // be a mapping of its own, fresh each time and gone when freed.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    // Each pool thread would otherwise get a heap of its own (up to eight a
    // core), and what a scan's threads free stays in theirs, scattered: the
    // pools' threads share one, which their next jobs reuse.
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    warm.m_block = static_cast<char*>(std::malloc(bytes));
    if (!warm.m_block)
        return warm;
    warm.m_bytes = bytes;
    const int count = std::max(1, workers);
    const std::size_t share = (bytes / std::size_t(count) + kPage - 1) / kPage * kPage;
    for (std::size_t from = 0; from < bytes; from += share) {
        auto* start = reinterpret_cast<unsigned char*>(warm.m_block) + from;
        const std::size_t length = std::min(share, bytes - from);
        warm.m_workers.push_back(std::async(std::launch::async, writeEachPage, start, length));
    }
    return warm;
}

HeapWarmup::HeapWarmup(HeapWarmup&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_workers(std::move(other.m_workers))
{
}

HeapWarmup& HeapWarmup::operator=(HeapWarmup&& other) noexcept
{
    if (this != &other) {
        release();
        m_block = std::exchange(other.m_block, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_workers = std::move(other.m_workers);
    }
    return *this;
}

HeapWarmup::~HeapWarmup() { release(); }

void HeapWarmup::release()
{
    for (std::future<void>& worker : m_workers)
        worker.wait();
    m_workers.clear();
    std::free(m_block);
    m_block = nullptr;
    m_bytes = 0;
}

std::future<void> warmBackingStore(QWidget* window)
{
    QBackingStore* store = window && window->isVisible() ? window->backingStore() : nullptr;
    if (!store)
        return {};
    store->resize(window->size());
    store->beginPaint(QRegion());
    QPaintDevice* device = store->paintDevice();
    unsigned char* bits = nullptr;
    qsizetype bytes = 0;
    if (device && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        // Not bits(): that would copy an image it shares.
        bits = const_cast<unsigned char*>(std::as_const(*image).bits());
        bytes = image->sizeInBytes();
    }
    store->endPaint();
    if (!bits || bytes <= 0)
        return {};
    return std::async(std::launch::async, writeEachPage, bits, std::size_t(bytes));
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files in /proc report no size: read them whole.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').first().toLongLong();
    }
    return 0;
}

void releaseFreeHeap() { malloc_trim(0); }
