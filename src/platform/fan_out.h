#pragma once

#include "platform/override_slot.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

// The one way work inside a job spreads over several threads.
namespace FanOut {

// The most threads a parallelFor uses unless its caller asks for more.
inline constexpr int kMaxThreads = 8;

// The machine's cores, at least 1 and at most kMaxThreads.
[[nodiscard]] int defaultThreads();

// Runs job(i) once for every i in [0, count), handing out indices in order, on
// the calling thread and up to `threads` - 1 helper threads started for this
// call (never more threads than indices). Helpers lower their processor
// priority once, as they start; a helper that can't be started leaves its
// share to the others, down to the caller alone. When `stop` is requested, or
// a job throws, no further index starts; the call returns once every thread
// has ended, then rethrows the first exception a job threw. Blocks.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job, std::stop_token stop = {},
                 int threads = defaultThreads());

// For tests: how many helper threads may start (the rest fail as if the
// system refused them); absent (the default) for no limit.
using HelperLimit = std::optional<int>;
OverrideSlot<HelperLimit>& helperLimitSlot();
using ScopedHelperLimit = ScopedOverride<HelperLimit, &helperLimitSlot>;

} // namespace FanOut
