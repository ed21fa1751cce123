#pragma once

#include <array>
#include <cstdint>

// Colours that the engine and the model need as well as the design system:
// plain sRGB bytes, converted to QColor by the design layer.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

using GradientPair = std::array<Rgb, 2>;

// The two gradient colours of the module worlds that other layers read.
namespace WorldColors {
inline constexpr GradientPair kOneTap{{{0x0A, 0x5C, 0xFF}, {0x22, 0xB8, 0xF0}}};
inline constexpr GradientPair kClutter{{{0x5B, 0x3F, 0xD6}, {0xB0, 0x47, 0x9B}}};
inline constexpr GradientPair kApps{{{0x07, 0x70, 0x5F}, {0x15, 0x92, 0xB8}}};
inline constexpr GradientPair kActivity{{{0x0A, 0x5C, 0xFF}, {0x7B, 0x5C, 0xF0}}};
} // namespace WorldColors
