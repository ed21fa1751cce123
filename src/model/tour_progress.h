#pragma once

#include <optional>

// The number of steps of the guided tour; the shell's list of steps has
// exactly this many entries.
inline constexpr int kTourStepCount = 7;

// Where the guided tour stands. No step means no tour is running.
struct TourProgress {
    // Start a full scan when the tour ends.
    bool scanAfter = false;
    std::optional<int> step;

    bool operator==(const TourProgress&) const = default;
};
