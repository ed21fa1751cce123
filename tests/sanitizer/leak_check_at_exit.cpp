// tovalin_leak_check_at_exit MODULE [--leak]
// Ends the way every sanitized test ends, with LeakSanitizer's check, while a
// thread holds a dynamic TLS block that starts 16 bytes into a page.
//
// The sanitizers' runtime up to GCC 13 takes such a block (the malloc'd block
// glibc gives a module opened at run time) for one with a glibc 2.19 header
// in the 16 bytes before it, and reads a range from those bytes, which are
// the allocator's own chunk header. The check's tracer then scans that
// made-up range and dies ("Tracer caught signal 11"), after the test itself
// passed. Where a block lands follows the heap's history, so it struck now
// and then, more often on a busy machine. Every sanitized program turns off
// that reading in the options it carries (intercept_tls_get_addr=0): the
// blocks are then kept as allocations of the dynamic linker, which the check
// treats as reachable.
//
// Without --leak the program must end cleanly (77: no thread's block landed
// there, so nothing was shown). With --leak it drops a block and the check
// must still report it.
#include <QtCore/QLibrary>
#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

namespace {

using WordAddress = std::uintptr_t* (*)();

constexpr std::uintptr_t kPage = 4096;
// Two words: the size of the header that the runtime looks for.
constexpr std::uintptr_t kUnluckyOffset = 16;
// Each new thread's block comes from a fresh chunk, so one lands on the
// offset within a few hundred threads.
constexpr int kAttempts = 20000;
constexpr int kSkipped = 77;

std::atomic<char*> lastBlock{nullptr};

[[gnu::noinline]] void dropOneBlock()
{
    lastBlock = new char[77];
    lastBlock = nullptr;
}

// Starts threads until one's block starts at the offset, and leaves that one
// running (asleep) until the process ends.
bool leaveAnUnluckyThread(WordAddress wordAddress)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::promise<std::uintptr_t> where;
        std::future<std::uintptr_t> placed = where.get_future();
        std::thread thread([where = std::move(where), wordAddress]() mutable {
            std::uintptr_t* word = wordAddress();
            *word = 1;
            const auto address = reinterpret_cast<std::uintptr_t>(word);
            where.set_value(address);
            if (address % kPage == kUnluckyOffset) {
                for (;;)
                    std::this_thread::sleep_for(std::chrono::hours(1));
            }
        });
        if (placed.get() % kPage == kUnluckyOffset) {
            thread.detach();
            return true;
        }
        thread.join();
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs("usage: tovalin_leak_check_at_exit MODULE [--leak]\n", stderr);
        return 2;
    }
    QLibrary module(QString::fromLocal8Bit(argv[1]));
    const auto wordAddress = reinterpret_cast<WordAddress>(module.resolve("tovalinDynamicTlsWord"));
    if (wordAddress == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], qPrintable(module.errorString()));
        return 1;
    }
    const bool unlucky = leaveAnUnluckyThread(wordAddress);
    if (argc > 2 && std::strcmp(argv[2], "--leak") == 0)
        dropOneBlock();
    if (!unlucky) {
        std::fprintf(stderr, "no thread's TLS block started %d bytes into a page in %d threads\n",
                     static_cast<int>(kUnluckyOffset), kAttempts);
        return kSkipped;
    }
    return 0;
}
