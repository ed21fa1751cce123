// A module with a thread-local word of its own. Opened at run time, so each
// thread's copy lives in a dynamic TLS block that the C library allocates
// with malloc the first time that thread asks for it.
#include <cstdint>

namespace {
thread_local std::uintptr_t word = 0;
} // namespace

extern "C" [[gnu::visibility("default")]] std::uintptr_t* tovalinDynamicTlsWord()
{
    return &word;
}
