#pragma once

// The shared cache of painted pictures (backdrops, card surfaces, shadows).
// Qt's default of 10 MiB holds not even one full-window backdrop at a device
// pixel ratio of 2 (1180 × 780 × 4 × 4 bytes ≈ 14.7 MB), so every frame would
// paint it afresh. Room for two such backdrops, cross-fading, and the cards.
namespace PictureCache {

inline constexpr int kLimitKiB = 96 * 1024;

// Sets the cache's limit; call once after the application object exists.
void reserve();

} // namespace PictureCache
