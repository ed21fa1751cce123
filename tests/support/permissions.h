#pragma once

#include <functional>
#include <optional>

// Tests of unreadable folders and read-only files need permission bits that
// hold. They don't for root with the capabilities that bypass them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER); scripts/test.sh runs
// the suite with those dropped, and these helpers drop them for one test.

// Whether permission bits can stop the calling thread: a file of mode 0 can't
// be read and a read-only folder can't be written. Capabilities belong to a
// thread, so ask on the thread that does the work.
[[nodiscard]] bool permissionBitsBind();

// The skip message of a test that needs them to hold where they don't.
inline constexpr const char* kPermissionBitsIgnored =
    "permission bits can't stop this process: it holds the capabilities that bypass them "
    "(scripts/test.sh runs the suite without them)";

// Runs `work` on a new thread without those capabilities; threads it starts
// lack them too. False, without running `work`, when they can't be dropped.
[[nodiscard]] bool onThreadWithoutPermissionOverrides(const std::function<void()>& work);

// Runs `work` in a child process without those capabilities, where neither
// its threads nor programs it starts can regain them; answers the child's
// exit status (what `work` returned; 128 + the signal that ended it), or
// nothing when no child could run without them (status 125 is kept for that). `work` may not use GoogleTest assertions: the child's
// failures are its exit status.
[[nodiscard]] std::optional<int> inChildWithoutPermissionOverrides(const std::function<int()>& work);
