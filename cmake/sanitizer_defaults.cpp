// The sanitizers' runtime options, carried by every sanitized program so that
// one started by hand (the app, a test, the gallery) behaves as the tests do.
// The runtime calls these before main(); a variable of the same name in the
// environment (ASAN_OPTIONS, ...) still adds to them and wins where both set
// an option. Built without instrumentation: the runtime asks before it is
// ready for instrumented code, and programs built without the sanitizers link
// this too and must not need their runtime.

extern "C" {

// halt_on_error: the first finding ends the program.
// intercept_tls_get_addr=0: the runtime of GCC 12 takes a module's dynamic
// thread-local block that starts 16 bytes into a page for one with an old
// glibc header, and the leak check at exit then scans a range that isn't
// there and crashes (tests/sanitizer shows it). Without the interception those
// blocks count as the dynamic linker's allocations, reachable, and the leak
// check stays on.
__attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// Only libraries' own leaks, which no caller can release; nothing of ours
// goes here. libx265: blocks it allocates for itself (8- and 10-bit builds),
// never freed.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:x265_malloc\n";
}

} // extern "C"
