#pragma once

// How safe it is to remove something, ordered from safe to untouchable.
// The raw value (0, 1, 2) is what gets stored.
enum class Safety : int {
    Safe = 0,
    Review = 1,
    Never = 2,
};
